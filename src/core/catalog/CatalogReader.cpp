#include "catalog/CatalogReader.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "catalog/CatalogFormatError.h"

namespace nemra {
namespace {

[[noreturn]] void Refuse() {
    throw CatalogFormatError(std::string());  // ReadCatalog adds the file name
}

std::uint16_t U16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      static_cast<unsigned char>(p[1]) << 8);
}

std::int16_t I16(const char* p) {
    return static_cast<std::int16_t>(U16(p));
}

std::int32_t I32(const char* p) {
    return static_cast<std::int32_t>(std::uint32_t{U16(p)} | std::uint32_t{U16(p + 2)} << 16);
}

// Copies `n` bytes of a text field, most of them a few dozen: moves of 16 bytes, the last one
// overlapping the one before, cost less than a library call for each field.
inline void CopyText(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t i = 0; i + 16 < n; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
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
        extent.bytes += static_cast<std::size_t>(length);
    }
    Need(at + 2);
    const std::int16_t count = I16(m_at + at);
    at += 2;
    if (count > 0) {  // a negative count is an empty list
        at += 2 * static_cast<std::size_t>(count);
        extent.complexes += static_cast<std::size_t>(count);
    }
    Need(at + 2);  // flags
    at += 2;
}

inline void CatalogReader::FillEntry(const char*& p, CatalogEntry& e, char*& bytes,
                                     ComplexId*& complexes) {
    const auto text = [&p, &bytes](const char*& at, std::uint32_t& size) {
        const auto n = static_cast<std::uint16_t>(I16(p));
        p += 2;
        size = n;
        at = nullptr;
        if (n != 0) {
            CopyText(bytes, p, n);
            at = bytes;
            bytes += n;
            p += n;
        }
    };
    text(e.m_name, e.m_nameSize);
    text(e.m_description, e.m_descriptionSize);
    const std::int16_t count = I16(p);
    p += 2;
    e.m_complexes = nullptr;
    e.m_complexCount = 0;
    if (count > 0) {
        e.m_complexes = complexes;
        e.m_complexCount = static_cast<std::uint32_t>(count);
        for (std::int16_t i = 0; i < count; ++i)
            complexes[i] = I16(p + 2 * i);
        complexes += count;
        p += 2 * static_cast<std::size_t>(count);
    }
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
    TextStore& store = folder.m_texts;
    store.Reserve(extent.bytes, extent.complexes);
    char* bytes = store.AllocateBytes(extent.bytes);
    ComplexId* complexes = store.AllocateComplexes(extent.complexes);

    const char* p = m_at;
    FillEntry(p, folder, bytes, complexes);
    const std::int16_t fileCount = I16(p);
    p += 2;
    folder.files.clear();
    if (fileCount > 0) {
        folder.files.resize(static_cast<std::size_t>(fileCount));
        for (CatalogFile& file : folder.files)
            FillEntry(p, file, bytes, complexes);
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
