#include "catalog/CatalogFormat.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/FileError.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

// How a refused save names an entry: its native path, or the root's description.
std::string FolderLabel(const CatalogFolder& folder) {
    if (!folder.parent)
        return "the root folder";
    std::string path = CatalogPathToNative(folder.GetFullPath());
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return "the folder \"" + path + "\"";
}

std::string FileLabel(const CatalogFolder& folder, const CatalogFile& file) {
    return "the file \"" + CatalogPathToNative(folder.GetFullPath() + file.name) + "\"";
}

[[noreturn]] void Refuse(const std::string& what, std::size_t size,
                         std::size_t limit = kCatalogFieldLimit) {
    throw CatalogLimitError("Cannot save: " + what + " is " + std::to_string(size) +
                            "; a catalog file holds at most " + std::to_string(limit) + ".");
}

// Each field is checked as it is written, so the first one that does not fit is reported.
template <typename Label>
void Check(std::size_t size, const char* field, const Label& label) {
    if (size > kCatalogFieldLimit)
        Refuse(std::string(field) + " of " + label(), size);
}

template <typename Label>
void PutEntry(CatalogBuffer& out, const CatalogEntry& e, const Label& label) {
    Check(e.name.size(), "the name length", label);
    Check(e.description.size(), "the description length", label);
    Check(e.complexes.size(), "the number of complexes", label);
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
    const CatalogFolder* const rootOnly[] = {&catalog};
    const CatalogFolder* const* first = rootOnly;
    std::size_t count = 1;
    if (!catalog.folders.empty()) {
        first = catalog.folders.data();
        count = catalog.folders.size();
    }
    if (count > kCatalogFieldLimit)
        Refuse("the number of folders", count);
    if (catalog.categories.size() > kCatalogFieldLimit) {
        Refuse("the number of categories", catalog.categories.size());
    }

    CatalogBuffer out;
    out.PutInt16LE(static_cast<std::uint16_t>(count));
    std::int64_t previousLevel = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const CatalogFolder& folder = *first[i];
        // Reading links a folder below the root, at most one level deeper than the folder
        // before it and at most kMaxFolderDepth levels down: writing any other depth would
        // leave a file that never opens.
        const std::int64_t level = std::int64_t{folder.depth} - catalog.depth;
        if (level > kMaxFolderDepth) {
            Refuse("the depth of " + FolderLabel(folder), static_cast<std::size_t>(level),
                   kMaxFolderDepth);
        }
        if (i > 0 && (level < 1 || level > previousLevel + 1)) {
            throw CatalogLimitError("Cannot save: the depth of " + FolderLabel(folder) +
                                    " does not follow from the folders before it.");
        }
        previousLevel = level;
        PutEntry(out, folder, [&] { return FolderLabel(folder); });
        Check(folder.files.size(), "the number of files", [&] { return FolderLabel(folder); });
        out.PutInt16LE(static_cast<std::uint16_t>(folder.files.size()));
        for (const CatalogFile* file : FilesInNameOrder(folder.files)) {
            PutEntry(out, *file, [&] { return FileLabel(folder, *file); });
        }
        out.PutInt32LE(folder.depth);
    }
    out.PutInt16LE(static_cast<std::uint16_t>(catalog.categories.size()));
    for (const Category& c : catalog.categories) {
        if (c.text.size() > kCatalogFieldLimit) {
            Refuse("the text length of the category " + std::to_string(c.number), c.text.size());
        }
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
