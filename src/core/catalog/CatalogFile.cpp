/*
 * Puts files into name order, either by moving the records or through a list of pointers that
 * stays valid only while `files` is unchanged.
 */
#include "catalog/CatalogFile.h"

#include <algorithm>

#include "text/CaseFolding.h"

namespace nemra {

void SortFiles(CatalogFiles& files) {
    std::sort(files.begin(), files.end(), FileNameLess);
}

std::vector<const CatalogFile*> FilesInNameOrder(const CatalogFiles& files) {
    std::vector<const CatalogFile*> ordered;
    ordered.reserve(files.size());
    for (const CatalogFile& f : files)
        ordered.push_back(&f);
    const auto less = [](const CatalogFile* a, const CatalogFile* b) {
        return FileNameLess(*a, *b);
    };
    // One linear pass spares the sort when the files are already in order.
    if (!std::is_sorted(ordered.begin(), ordered.end(), less)) {
        std::sort(ordered.begin(), ordered.end(), less);
    }
    return ordered;
}

}  // namespace nemra
