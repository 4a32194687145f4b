/*
 * Sorts files in place by name through NameLess; names that compare equal get no guaranteed order.
 */
#include "catalog/CatalogFile.h"

#include <algorithm>

#include "text/CaseFolding.h"

namespace nemra {

void SortFiles(std::vector<CatalogFile>& files) {
    std::sort(files.begin(), files.end(),
              [](const CatalogFile& a, const CatalogFile& b) { return NameLess(a.name, b.name); });
}

}  // namespace nemra
