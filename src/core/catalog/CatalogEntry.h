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
// (CatalogFolder::SetName and its siblings, for the folder itself and for its files). So each
// folder keeps the texts of itself and of its files in bulk storage of its own (TextStore), and
// a record stays a few words.
//
// A view stays valid until the folder that holds the entry next changes (a text of the folder
// or of one of its files set, a file added, inserted or erased, its files sorted, the folder
// destroyed) or the catalog changes as a whole (loaded, cleared, swapped, destroyed). Keep a
// copy (std::string(entry.Name()), Complexes().ToVector()) to hold a text longer. A record
// may be copied or moved within its folder (sorting, erasing); a file goes into another
// folder as a new record of that folder (CatalogFolder::AddFile) with its texts set there. A
// file record filled before it goes into `files` (the description dialog's new file) goes in
// before any other entry of the folder changes.
struct CatalogEntry {
    std::string_view Name() const { return {m_name, m_nameSize}; }
    // May hold "\r\n" or "\n" line breaks.
    std::string_view Description() const { return {m_description, m_descriptionSize}; }
    ComplexView Complexes() const { return {m_complexes, m_complexCount}; }

private:
    // The folder sets the texts of itself and of its files, loading fills them in bulk, and
    // the catalog exchanges its root's.
    friend class CatalogFolder;
    friend class Catalog;
    friend class CatalogReader;

    // Views of the holding folder's TextStore (null when empty); the record owns nothing, so
    // it copies and moves as plain bytes.
    const char* m_name = nullptr;
    const char* m_description = nullptr;
    const ComplexId* m_complexes = nullptr;
    std::uint32_t m_nameSize = 0;
    std::uint32_t m_descriptionSize = 0;
    std::uint32_t m_complexCount = 0;

public:
    std::uint16_t flags = 0;  // bits other than ENTRY_MISSING are kept as loaded

    bool IsMissing() const { return (flags & ENTRY_MISSING) != 0; }
    void SetMissing(bool missing) {
        flags = missing ? static_cast<std::uint16_t>(flags | ENTRY_MISSING)
                        : static_cast<std::uint16_t>(flags & ~ENTRY_MISSING);
    }
};

}  // namespace nemra
