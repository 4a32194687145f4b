#include "catalog/CatalogFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CatalogLimits.h"
#include "catalog/CatalogReader.h"
#include "catalog/FileError.h"
#include "text/ByteReader.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

char* PutInt16LE(char* p, std::uint16_t value) {
    return StoreU16LE(p, value);
}

char* PutInt32LE(char* p, std::int32_t value) {
    return StoreU32LE(p, static_cast<std::uint32_t>(value));
}

// Length (its low 16 bits) then the bytes.
char* PutString(char* p, std::string_view text) {
    p = PutInt16LE(p, static_cast<std::uint16_t>(text.size()));
    if (!text.empty())  // an empty text's view may have no bytes at all
        std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// Throws what FindLimitBreach finds: the first part of the catalog that the file cannot hold,
// which the writer met on the way or which comes before it. `misplaced`, when given, is the
// refusal to throw when there is no breach of a limit: a folder no reader could link.
[[noreturn]] void RefuseSave(const Catalog& catalog, const CatalogFolder* misplaced = nullptr) {
    if (const std::optional<CatalogLimitBreach> breach = FindLimitBreach(catalog))
        throw CatalogLimitError(*breach);
    if (misplaced)
        throw CatalogLimitError(*misplaced);
    throw std::logic_error("the catalog's limits disagree with FindLimitBreach");
}

bool FitsField(std::size_t size) {
    return size <= kCatalogFieldLimit;
}

// Writes the entry's record. The limits are checked here, where the sizes are at hand, rather
// than in a walk of their own over the catalog before writing.
void PutEntry(BlockOutput& out, const Catalog& catalog, const CatalogEntry& e) {
    const std::string_view name = e.Name();
    const std::string_view description = e.Description();
    const ComplexView complexes = e.Complexes();
    if (!FitsField(name.size()) || !FitsField(description.size()) || !FitsField(complexes.size())) {
        RefuseSave(catalog);
    }
    char* p = out.Room(8 + name.size() + description.size() + 2 * complexes.size());
    p = PutString(p, name);
    p = PutString(p, description);
    p = PutInt16LE(p, static_cast<std::uint16_t>(complexes.size()));
    for (const ComplexId id : complexes)
        p = PutInt16LE(p, static_cast<std::uint16_t>(id));
    out.Commit(PutInt16LE(p, e.flags));
}

}  // namespace

void WriteCatalog(const Catalog& catalog, BlockOutput& out) {
    const CatalogFolder* const rootOnly[] = {&catalog};
    const CatalogFolder* const* first = rootOnly;
    std::size_t count = 1;
    if (!catalog.folders.empty()) {
        first = catalog.folders.data();
        count = catalog.folders.size();
    }
    if (!FitsField(count) || !FitsField(catalog.categories.size()))
        RefuseSave(catalog);

    out.Commit(PutInt16LE(out.Room(2), static_cast<std::uint16_t>(count)));
    std::int64_t previousLevel = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CatalogFolder& folder = *first[i];
        const std::int64_t level = std::int64_t{folder.depth} - catalog.depth;
        if (level > kMaxFolderDepth || !FitsField(folder.files.size()))
            RefuseSave(catalog);
        // Reading links a folder below the root, at most one level deeper than the folder
        // before it: writing any other depth would leave a file that never opens. A part the
        // file cannot hold at all is named first, wherever it lies.
        if (i > 0 && (level < 1 || level > previousLevel + 1)) {
            RefuseSave(catalog, &folder);
        }
        previousLevel = level;
        PutEntry(out, catalog, folder);
        out.Commit(PutInt16LE(out.Room(2), static_cast<std::uint16_t>(folder.files.size())));
        for (const CatalogFile* file : FilesInNameOrder(folder.files))
            PutEntry(out, catalog, *file);
        out.Commit(PutInt32LE(out.Room(4), folder.depth));
    }
    out.Commit(PutInt16LE(out.Room(2), static_cast<std::uint16_t>(catalog.categories.size())));
    for (const Category& c : catalog.categories) {
        if (!FitsField(c.text.size()))
            RefuseSave(catalog);
        char* p = out.Room(6 + c.text.size());
        p = PutInt32LE(p, c.number);
        out.Commit(PutString(p, c.text));
    }
}

void WriteCatalog(const Catalog& catalog, CatalogBuffer& image) {
    // Built aside, so that a refused catalog appends nothing.
    std::string bytes;
    BlockOutput out([&bytes](std::string_view block) { bytes.append(block); });
    WriteCatalog(catalog, out);
    out.Flush();
    if (image.data.empty()) {
        image.data = std::move(bytes);
    } else {
        image.data += bytes;
    }
}

void ReadCatalog(Catalog& catalog, CatalogBuffer& image, const std::string& fileName) {
    Catalog parsed;
    try {
        CatalogReader(image).Read(parsed);
    } catch (const FileError&) {
        throw;  // the file could not be read: its own message says why
    } catch (const std::bad_alloc&) {
        throw FileError(fileName, ENOMEM);
    } catch (const std::exception&) {
        throw CatalogFormatError(fileName);
    }
    catalog.Swap(parsed);
}

void ReadCatalog(Catalog& catalog, std::string image, const std::string& fileName) {
    CatalogBuffer in(std::move(image));
    ReadCatalog(catalog, in, fileName);
}

}  // namespace nemra
