#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nemra {

// The number of a document complex.
using ComplexId = std::int16_t;

// Bit 0 of `flags`: the entry is listed in the catalog but not present on the disc.
constexpr std::uint16_t ENTRY_MISSING = 1;

// What a folder and a file have in common. Text is code page 1251 bytes.
struct CatalogEntry {
    std::string name;
    std::string description;  // may hold "\r\n" or "\n" line breaks
    std::vector<ComplexId> complexes;
    std::uint16_t flags = 0;  // bits other than ENTRY_MISSING are kept as loaded

    bool IsMissing() const { return (flags & ENTRY_MISSING) != 0; }
    void SetMissing(bool missing) {
        flags = missing ? static_cast<std::uint16_t>(flags | ENTRY_MISSING)
                        : static_cast<std::uint16_t>(flags & ~ENTRY_MISSING);
    }
};

}  // namespace nemra
