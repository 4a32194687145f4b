#pragma once

#include <cstddef>

#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"

namespace nemra {

// Parses a catalog file image into a new, empty catalog, filling each folder's text store as it
// goes. A folder record is read in two passes: the first finds where the record ends and how
// many numbers it holds, taking more of the image from its source as it needs it and refusing
// the image when it ends first; then the record is copied whole into one block of the folder's
// store, and the second pass points the entries at their texts in it. So every text is copied
// once, the image is held in pieces no larger than the largest folder record, and an image that
// claims more than it holds is refused as soon as it runs out.
class CatalogReader {
public:
    explicit CatalogReader(CatalogBuffer& image) : m_in(image) {}

    // Throws CatalogFormatError (with no file name) for an image it refuses; `catalog` then
    // holds the folders made so far, owned as AddUnlinkedFolder owns them.
    void Read(Catalog& catalog);

private:
    // The size of one folder record and how many numbers it holds.
    struct Extent {
        std::size_t end = 0;  // from the read position
        std::size_t complexes = 0;
    };

    // At least `count` bytes follow the read position, or the image is refused.
    void Need(std::size_t count) {
        if (count > m_size)
            Refill(count);
    }
    void Refill(std::size_t count);
    void Consume(std::size_t count);

    void MeasureEntry(Extent& extent);
    Extent MeasureFolder();
    // Points `e` at its texts in the copy of its record at `p`, which MeasureEntry has checked,
    // and copies its numbers to `complexes`; advances both.
    static void FillEntry(const char*& p, CatalogEntry& e, ComplexId*& complexes);
    void ReadFolder(CatalogFolder& folder);
    void ReadCategories(Catalog& catalog);

    CatalogBuffer& m_in;
    const char* m_at = nullptr;  // m_in's bytes from its read position
    std::size_t m_size = 0;      // how many of them there are
};

}  // namespace nemra
