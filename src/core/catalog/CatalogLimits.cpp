/*
 * Walks a catalog's folders, files and categories, comparing each count, text length and folder
 * level with what the catalog file can hold, and returns the first excess. `FindLimitBreach`
 * drives the walk through small helpers that return nothing when a part fits, so the first helper
 * to return a breach ends the search. `LimitBreachMessage` later turns that breach into one
 * English sentence. A breach points into the catalog instead of copying names, so the message has
 * to be built while the catalog is unchanged.
 */
#include "catalog/CatalogLimits.h"

#include "catalog/CatalogFormat.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

using Quantity = CatalogLimitBreach::Quantity;

// The limit itself still fits: with the default, 32767 gives no breach and 32768 does. `category`
// keeps its 0 here; the caller that checks category texts fills it in.
std::optional<CatalogLimitBreach> Over(Quantity quantity, std::size_t size,
                                       const CatalogFolder* folder = nullptr,
                                       const CatalogFile* file = nullptr,
                                       std::size_t limit = kCatalogFieldLimit) {
    if (size <= limit)
        return std::nullopt;
    CatalogLimitBreach breach;
    breach.quantity = quantity;
    breach.folder = folder;
    breach.file = file;
    breach.size = size;
    breach.limit = limit;
    return breach;
}

// Checks in the order a record is written, so an entry with both name and description too long is
// reported for its name. `file` is null when `entry` is the folder itself, which is how the labels
// tell the two apart.
std::optional<CatalogLimitBreach> EntryBreach(const CatalogEntry& entry,
                                              const CatalogFolder* folder,
                                              const CatalogFile* file) {
    if (auto b = Over(Quantity::NameLength, entry.Name().size(), folder, file))
        return b;
    if (auto b = Over(Quantity::DescriptionLength, entry.Description().size(), folder, file))
        return b;
    return Over(Quantity::Complexes, entry.Complexes().size(), folder, file);
}

// The first file of `folder` in name order that the file cannot hold. The files are put in
// name order only when one of them does not fit, so a catalog that fits costs no sorting.
std::optional<CatalogLimitBreach> FileBreach(const CatalogFolder& folder) {
    bool any = false;
    for (const CatalogFile& file : folder.files) {
        if (EntryBreach(file, &folder, &file)) {
            any = true;
            break;
        }
    }
    if (!any)
        return std::nullopt;
    // The file that stopped the first loop is first in stored order only. With oversized "b"
    // stored before oversized "a", the writer meets "a" first, so the search starts again in name
    // order.
    for (const CatalogFile* file : FilesInNameOrder(folder.files)) {
        if (auto b = EntryBreach(*file, &folder, file))
            return b;
    }
    return std::nullopt;
}

std::string EntryLabel(const CatalogLimitBreach& breach) {
    if (!breach.file)
        return FolderLabel(*breach.folder);
    // The folder path already ends with its separator, so the file name is appended directly.
    std::string path = breach.folder->GetFullPath();
    path += breach.file->Name();
    return "the file \"" + CatalogPathToNative(path) + "\"";
}

}  // namespace

std::string FolderLabel(const CatalogFolder& folder) {
    if (!folder.parent)
        return "the root folder";
    std::string path = CatalogPathToNative(folder.GetFullPath());
    // The size test keeps a path that is just "/" from becoming empty.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return "the folder \"" + path + "\"";
}

std::optional<CatalogLimitBreach> FindLimitBreach(const Catalog& catalog) {
    const CatalogFolder* const rootOnly[] = {&catalog};
    const CatalogFolder* const* folders = rootOnly;
    std::size_t count = 1;
    // An empty `folders` means the root alone is saved, as in `WriteCatalog`.
    if (!catalog.folders.empty()) {
        folders = catalog.folders.data();
        count = catalog.folders.size();
    }
    if (auto b = Over(Quantity::Folders, count))
        return b;
    if (auto b = Over(Quantity::Categories, catalog.categories.size()))
        return b;
    for (std::size_t i = 0; i < count; ++i) {
        const CatalogFolder* folder = folders[i];
        // Levels count from the root's own depth: a folder at depth 5 under a root at 3 is at
        // level 2. The subtraction is done in 64 bits because two 32-bit depths can differ by more
        // than 32 bits hold. Levels that are too small or skip a step are not reported here; the
        // writer refuses those itself.
        const std::int64_t level = std::int64_t{folder->depth} - catalog.depth;
        if (level > kMaxFolderDepth) {
            return Over(Quantity::Depth, static_cast<std::size_t>(level), folder, nullptr,
                        static_cast<std::size_t>(kMaxFolderDepth));
        }
        if (auto b = EntryBreach(*folder, folder, nullptr))
            return b;
        if (auto b = Over(Quantity::Files, folder->files.size(), folder))
            return b;
        if (auto b = FileBreach(*folder))
            return b;
    }
    for (const Category& category : catalog.categories) {
        if (auto b = Over(Quantity::CategoryText, category.text.size())) {
            // The message identifies a category by this number, as the breach has no pointer to
            // it.
            b->category = category.number;
            return b;
        }
    }
    return std::nullopt;
}

std::string LimitBreachMessage(const CatalogLimitBreach& breach) {
    std::string what;
    // The cases that build a label dereference `breach.folder`, so a breach of those quantities
    // must carry one.
    switch (breach.quantity) {
        case Quantity::Folders:
            what = "the number of folders";
            break;
        case Quantity::Categories:
            what = "the number of categories";
            break;
        case Quantity::Depth:
            what = "the depth of " + FolderLabel(*breach.folder);
            break;
        case Quantity::NameLength:
            what = "the name length of " + EntryLabel(breach);
            break;
        case Quantity::DescriptionLength:
            what = "the description length of " + EntryLabel(breach);
            break;
        case Quantity::Complexes:
            what = "the number of complexes of " + EntryLabel(breach);
            break;
        case Quantity::Files:
            what = "the number of files of " + FolderLabel(*breach.folder);
            break;
        case Quantity::CategoryText:
            what = "the text length of the category " + std::to_string(breach.category);
            break;
    }
    return "Cannot save: " + what + " is " + std::to_string(breach.size) +
           "; a catalog file holds at most " + std::to_string(breach.limit) + ".";
}

}  // namespace nemra
