#include "catalog/CatalogFormat.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CatalogLimits.h"
#include "catalog/CatalogReader.h"
#include "catalog/FileError.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

// How a refused save names a folder whose depth does not follow: its native path.
std::string FolderLabel(const CatalogFolder& folder) {
    if (!folder.parent)
        return "the root folder";
    std::string path = CatalogPathToNative(folder.GetFullPath());
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return "the folder \"" + path + "\"";
}

void PutEntry(CatalogBuffer& out, const CatalogEntry& e) {
    out.PutString(e.Name());
    out.PutString(e.Description());
    out.PutInt16List(e.Complexes());
    out.PutInt16LE(e.flags);
}

}  // namespace

void WriteCatalog(const Catalog& catalog, CatalogBuffer& image) {
    if (const std::optional<CatalogLimitBreach> breach = FindLimitBreach(catalog))
        throw CatalogLimitError(*breach);
    const CatalogFolder* const rootOnly[] = {&catalog};
    const CatalogFolder* const* first = rootOnly;
    std::size_t count = 1;
    if (!catalog.folders.empty()) {
        first = catalog.folders.data();
        count = catalog.folders.size();
    }

    CatalogBuffer out;
    out.PutInt16LE(static_cast<std::uint16_t>(count));
    std::int64_t previousLevel = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CatalogFolder& folder = *first[i];
        // Reading links a folder below the root, at most one level deeper than the folder
        // before it: writing any other depth would leave a file that never opens.
        const std::int64_t level = std::int64_t{folder.depth} - catalog.depth;
        if (i > 0 && (level < 1 || level > previousLevel + 1)) {
            throw CatalogLimitError("Cannot save: the depth of " + FolderLabel(folder) +
                                    " does not follow from the folders before it.");
        }
        previousLevel = level;
        PutEntry(out, folder);
        out.PutInt16LE(static_cast<std::uint16_t>(folder.files.size()));
        for (const CatalogFile* file : FilesInNameOrder(folder.files))
            PutEntry(out, *file);
        out.PutInt32LE(folder.depth);
    }
    out.PutInt16LE(static_cast<std::uint16_t>(catalog.categories.size()));
    for (const Category& c : catalog.categories) {
        out.PutInt32LE(c.number);
        out.PutString(c.text);
    }
    if (image.data.empty()) {
        image.data = std::move(out.data);
    } else {
        image.data += out.data;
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
