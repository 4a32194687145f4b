#include "catalog/CatalogFormat.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CatalogLimits.h"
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
    out.PutString(e.name);
    out.PutString(e.description);
    out.PutInt16List(e.complexes);
    out.PutInt16LE(e.flags);
}

void Require(bool ok) {
    if (!ok)
        throw CatalogFormatError(std::string());  // the caller adds the file name
}

void GetEntry(CatalogBuffer& in, CatalogEntry& e) {
    Require(in.GetString(e.name));
    Require(in.GetString(e.description));
    e.complexes.clear();
    Require(in.GetInt16List(e.complexes));
    Require(in.GetUInt16LE(e.flags));
}

void Parse(CatalogBuffer& in, Catalog& catalog) {
    catalog.name.clear();
    std::int16_t folderCount = 0;
    Require(in.GetInt16LE(folderCount));
    Require(folderCount >= 1);
    for (std::int16_t i = 0; i < folderCount; ++i) {
        CatalogFolder* folder = nullptr;
        if (i == 0) {
            catalog.folders.push_back(&catalog);
            folder = &catalog;
        } else {
            folder = catalog.AddUnlinkedFolder();
        }
        GetEntry(in, *folder);
        std::int16_t fileCount = 0;
        Require(in.GetInt16LE(fileCount));
        folder->files.clear();
        if (fileCount > 0) {
            // A file record takes at least 8 bytes: no larger reservation than the image holds.
            folder->files.reserve(
                std::min<std::size_t>(static_cast<std::size_t>(fileCount), in.Remaining() / 8));
        }
        for (std::int16_t k = 0; k < fileCount; ++k) {
            folder->files.emplace_back();
            GetEntry(in, folder->files.back());
        }
        Require(in.GetInt32LE(folder->depth));
    }
    std::int16_t categoryCount = 0;
    Require(in.GetInt16LE(categoryCount));
    catalog.categories.clear();
    for (std::int16_t k = 0; k < categoryCount; ++k) {
        Category c;
        Require(in.GetInt32LE(c.number));
        Require(in.GetString(c.text));
        catalog.categories.push_back(std::move(c));
    }
    Require(in.AtEnd());
    Require(catalog.LinkFolders());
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
        Parse(image, parsed);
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
