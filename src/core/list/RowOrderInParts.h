#pragma once

#include <cstdint>
#include <vector>

#include "catalog/CatalogFile.h"

namespace nemra {

// RowOrderByName's permutation (names compared ignoring case in code page 1251, unsigned, a
// prefix first; equal names in walk order), made for long lists in up to `parts` parts at
// once: the rows are split by the first two lower-cased bytes of their names into runs that
// follow one another in name order, and each run is ordered on its own, eight lower-cased
// bytes at a time, so that names sharing a long beginning ("Пособие к СНиП …") cost no more
// than others.
std::vector<std::uint32_t> RowOrderByNameInParts(const std::vector<const CatalogFile*>& files,
                                                 unsigned parts);

}  // namespace nemra
