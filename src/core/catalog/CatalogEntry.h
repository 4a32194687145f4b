#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ComplexView.h"

namespace nemra {

class Catalog;
class CatalogFolder;

// Bit 0 of `flags`: the entry is listed in the catalog but not present on the disc.
constexpr std::uint16_t ENTRY_MISSING = 1;

// What a folder and a file have in common. Text is code page 1251 bytes.
//
// The texts of an entry (name, description, complexes) belong to its catalog, not to the
// record: they are read through views and changed through the folder that holds the entry
// (CatalogFolder::SetName and its siblings, for the folder itself and for its files). So a
// catalog can keep all its texts in storage of its own, and a record stays a few words.
//
// A view stays valid until the folder that holds the entry next changes (a text of the folder
// or of one of its files set, a file added, inserted or erased, its files sorted, the folder
// destroyed) or the catalog changes as a whole (loaded, cleared, swapped, destroyed). Keep a
// copy (std::string(entry.Name()), Complexes().ToVector()) to hold a text longer. A record
// may be copied or moved within its folder (sorting, erasing); a file goes into another
// folder as a new record of that folder (CatalogFolder::AddFile) with its texts set there.
struct CatalogEntry {
    std::string_view Name() const { return m_name; }
    // May hold "\r\n" or "\n" line breaks.
    std::string_view Description() const { return m_description; }
    ComplexView Complexes() const { return m_complexes; }

    std::uint16_t flags = 0;  // bits other than ENTRY_MISSING are kept as loaded

    bool IsMissing() const { return (flags & ENTRY_MISSING) != 0; }
    void SetMissing(bool missing) {
        flags = missing ? static_cast<std::uint16_t>(flags | ENTRY_MISSING)
                        : static_cast<std::uint16_t>(flags & ~ENTRY_MISSING);
    }

private:
    // The folder sets the texts of itself and of its files; the catalog exchanges its root's.
    friend class CatalogFolder;
    friend class Catalog;

    std::string m_name;
    std::string m_description;
    std::vector<ComplexId> m_complexes;
};

}  // namespace nemra
