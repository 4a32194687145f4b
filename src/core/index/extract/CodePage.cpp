#include "index/extract/CodePage.h"

#include <iconv.h>

#include <memory>
#include <utility>
#include <vector>

namespace nemra {

CodePage::CodePage(const char* iconvName) {
    m_table.fill(kNoChar);
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // The flush gives out a character that a combining code page (1258) holds back.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
            continue;
        m_table[b] = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                     static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
    }
    iconv_close(cd);
}

const CodePage* CodePage::ByNumber(int number) {
    static const auto pages = [] {
        static const std::pair<int, const char*> kNames[] = {
            {437, "CP437"},   {850, "CP850"},       {866, "CP866"},   {874, "CP874"},
            {1250, "CP1250"}, {1251, "CP1251"},     {1252, "CP1252"}, {1253, "CP1253"},
            {1254, "CP1254"}, {1255, "CP1255"},     {1256, "CP1256"}, {1257, "CP1257"},
            {1258, "CP1258"}, {10000, "MACINTOSH"},
        };
        std::vector<std::pair<int, std::unique_ptr<CodePage>>> built;
        for (const auto& [n, name] : kNames)
            built.emplace_back(n, std::unique_ptr<CodePage>(new CodePage(name)));
        return built;
    }();
    for (const auto& [n, page] : pages) {
        if (n == number)
            return page.get();
    }
    return nullptr;
}

}  // namespace nemra
