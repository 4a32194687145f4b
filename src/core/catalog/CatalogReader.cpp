#include "catalog/CatalogReader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/CatalogFormatError.h"
#include "text/ByteReader.h"

namespace nemra {
namespace {

[[noreturn]] void Refuse() {
    throw CatalogFormatError(std::string());  // ReadCatalog adds the file name
}

std::uint16_t U16(const char* p) {
    return LoadU16LE(p);
}

std::int16_t I16(const char* p) {
    return static_cast<std::int16_t>(LoadU16LE(p));
}

std::int32_t I32(const char* p) {
    return static_cast<std::int32_t>(LoadU32LE(p));
}

// How many numbers FillEntry copies for every entry, whether it has them or not; more are
// copied one by one. Most entries have fewer, and a fixed copy needs no branch.
constexpr std::size_t kComplexesAtOnce = 4;
// Room after a folder record's copy, zeroed, so that the fixed copy of the last entry's
// numbers reads only bytes of the block: after its count come at least the flags and the depth.
constexpr std::size_t kRecordSlack = 2 * kComplexesAtOnce;

// The count in front of a number list, a negative one (an empty list) as 0.
std::size_t ListCount(const char* p) {
    const std::int16_t stored = I16(p);
    return static_cast<std::size_t>(stored & ~(stored >> 15));
}

}  // namespace

void CatalogReader::Refill(std::size_t count) {
    // The buffer may move: positions are kept relative to the read position, never as pointers.
    if (!m_in.Ensure(count))
        Refuse();
    m_at = m_in.data.data() + m_in.pos;
    m_size = m_in.Remaining();
}

void CatalogReader::Consume(std::size_t count) {
    m_in.pos += count;
    m_at += count;
    m_size -= count;
}

// A length is looked at only once the two bytes of it are there, and the field it counts is
// checked together with the next length: four checks an entry.
void CatalogReader::MeasureEntry(Extent& extent) {
    std::size_t& at = extent.end;
    for (int text = 0; text < 2; ++text) {
        Need(at + 2);
        const std::int16_t length = I16(m_at + at);
        if (length < 0)
            Refuse();
        at += 2 + static_cast<std::size_t>(length);
    }
    Need(at + 2);
    // Without a branch: how many numbers an entry has varies from one to the next, and a
    // mispredicted jump costs more than the arithmetic.
    const std::size_t count = ListCount(m_at + at);
    at += 2 + 2 * count;
    extent.complexes += count;
    Need(at + 2);  // flags
    at += 2;
}

inline void CatalogReader::FillEntry(const char*& p, CatalogEntry& e, ComplexId*& complexes) {
    e.m_nameSize = U16(p);  // MeasureEntry refused negative lengths
    e.m_name = p + 2;
    p += 2 + e.m_nameSize;
    e.m_descriptionSize = U16(p);
    e.m_description = p + 2;
    p += 2 + e.m_descriptionSize;
    const std::size_t count = ListCount(p);
    p += 2;
    for (std::size_t i = 0; i < kComplexesAtOnce; ++i)
        complexes[i] = I16(p + 2 * i);
    for (std::size_t i = kComplexesAtOnce; i < count; ++i)
        complexes[i] = I16(p + 2 * i);
    e.m_complexes = complexes;
    e.m_complexCount = static_cast<std::uint32_t>(count);
    complexes += count;
    p += 2 * count;
    e.flags = U16(p);
    p += 2;
}

CatalogReader::Extent CatalogReader::MeasureFolder() {
    Extent extent;
    MeasureEntry(extent);
    Need(extent.end + 2);
    const std::int16_t fileCount = I16(m_at + extent.end);
    extent.end += 2;
    for (std::int16_t k = 0; k < fileCount; ++k)
        MeasureEntry(extent);
    Need(extent.end + 4);  // depth
    extent.end += 4;
    return extent;
}

void CatalogReader::ReadFolder(CatalogFolder& folder) {
    const Extent extent = MeasureFolder();
    // The record is copied whole, in one move, and the entries view their texts in the copy;
    // the lengths and numbers between the texts are a tenth of it.
    TextStore& store = folder.m_texts;
    store.Reserve(extent.end + kRecordSlack, extent.complexes + kComplexesAtOnce);
    char* record = store.AllocateBytes(extent.end + kRecordSlack);
    std::memcpy(record, m_at, extent.end);
    std::memset(record + extent.end, 0, kRecordSlack);
    ComplexId* complexes = store.AllocateComplexes(extent.complexes + kComplexesAtOnce);

    const char* p = record;
    FillEntry(p, folder, complexes);
    const std::int16_t fileCount = I16(p);
    p += 2;
    folder.files.clear();
    if (fileCount > 0) {
        // Counted, not resized: each record is written once, by FillEntry.
        folder.files.reserve(static_cast<std::size_t>(fileCount));
        for (std::int16_t k = 0; k < fileCount; ++k)
            FillEntry(p, folder.files.emplace_back(), complexes);
    }
    folder.depth = I32(p);
    Consume(extent.end);
    folder.ScheduleCheck();
}

void CatalogReader::ReadCategories(Catalog& catalog) {
    Need(2);
    const std::int16_t count = I16(m_at);
    Consume(2);
    catalog.categories.clear();
    for (std::int16_t k = 0; k < count; ++k) {
        Category c;
        Need(4 + 2);
        c.number = I32(m_at);
        const std::int16_t length = I16(m_at + 4);
        if (length < 0)
            Refuse();
        const auto size = static_cast<std::size_t>(length);
        Need(6 + size);
        c.text.assign(m_at + 6, size);
        Consume(6 + size);
        catalog.categories.push_back(std::move(c));
    }
}

void CatalogReader::Read(Catalog& catalog) {
    m_at = m_in.data.data() + m_in.pos;
    m_size = m_in.Remaining();
    Need(2);
    const std::int16_t folderCount = I16(m_at);
    Consume(2);
    if (folderCount < 1)
        Refuse();
    for (std::int16_t i = 0; i < folderCount; ++i) {
        CatalogFolder* folder = nullptr;
        if (i == 0) {
            catalog.folders.push_back(&catalog);
            folder = &catalog;
        } else {
            folder = catalog.AddUnlinkedFolder();
        }
        ReadFolder(*folder);
    }
    ReadCategories(catalog);
    if (!m_in.AtEnd() || !catalog.LinkFolders())
        Refuse();
}

}  // namespace nemra
