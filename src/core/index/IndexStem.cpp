#include "index/IndexStem.h"

namespace nemra {

std::string IndexStem::FoldYo(std::string word) {
    // ё is D1 91 and Ё is D0 81 in UTF-8; е (D0 B5) and Е (D0 95) are as long.
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
        const auto lead = static_cast<unsigned char>(word[i]);
        const auto next = static_cast<unsigned char>(word[i + 1]);
        if (lead == 0xD1 && next == 0x91) {
            word[i] = static_cast<char>(0xD0);
            word[i + 1] = static_cast<char>(0xB5);
        } else if (lead == 0xD0 && next == 0x81) {
            word[i + 1] = static_cast<char>(0x95);
        }
    }
    return word;
}

std::string IndexStem::operator()(const std::string& word) {
    return m_stem(FoldYo(word));
}

std::string IndexStem::get_description() const {
    return "IndexStem(" + m_stem.get_description() + ")";
}

}  // namespace nemra
