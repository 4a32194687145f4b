#include "text/FoldedNameIndex.h"

namespace nemra {
namespace {

// The case folding of every byte, as a table the hashing loop can index directly.
const std::array<unsigned char, 256>& FoldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (std::size_t b = 0; b < t.size(); ++b)
            t[b] = LowerCp1251(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

}  // namespace

FoldedNameIndex::FoldedNameIndex(std::size_t capacity) : m_fold(FoldTable()) {
    std::size_t size = 16;
    while (size < capacity * 2)
        size *= 2;
    m_slots.assign(size, Slot{0, kEmpty});
}

}  // namespace nemra
