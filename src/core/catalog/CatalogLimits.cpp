#include "catalog/CatalogLimits.h"

#include "catalog/CatalogFormat.h"

namespace nemra {
namespace {

using Quantity = CatalogLimitBreach::Quantity;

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

std::optional<CatalogLimitBreach> EntryBreach(const CatalogEntry& entry,
                                              const CatalogFolder* folder,
                                              const CatalogFile* file) {
    if (auto b = Over(Quantity::NameLength, entry.name.size(), folder, file))
        return b;
    if (auto b = Over(Quantity::DescriptionLength, entry.description.size(), folder, file))
        return b;
    return Over(Quantity::Complexes, entry.complexes.size(), folder, file);
}

}  // namespace

std::optional<CatalogLimitBreach> FindLimitBreach(const Catalog& catalog) {
    std::vector<const CatalogFolder*> folders(catalog.folders.begin(), catalog.folders.end());
    if (folders.empty())
        folders.push_back(&catalog);
    if (auto b = Over(Quantity::Folders, folders.size()))
        return b;
    if (auto b = Over(Quantity::Categories, catalog.categories.size()))
        return b;
    for (const CatalogFolder* folder : folders) {
        const std::int64_t level = std::int64_t{folder->depth} - catalog.depth;
        if (level > kMaxFolderDepth) {
            return Over(Quantity::Depth, static_cast<std::size_t>(level), folder, nullptr,
                        static_cast<std::size_t>(kMaxFolderDepth));
        }
        if (auto b = EntryBreach(*folder, folder, nullptr))
            return b;
        if (auto b = Over(Quantity::Files, folder->files.size(), folder))
            return b;
        for (const CatalogFile* file : FilesInNameOrder(folder->files)) {
            if (auto b = EntryBreach(*file, folder, file))
                return b;
        }
    }
    for (const Category& category : catalog.categories) {
        if (auto b = Over(Quantity::CategoryText, category.text.size())) {
            b->category = category.number;
            return b;
        }
    }
    return std::nullopt;
}

}  // namespace nemra
