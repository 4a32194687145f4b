#pragma once

#include <cstdint>
#include <vector>

#include "catalog/CatalogFile.h"

namespace nemra {

// RowOrderByName's permutation (names compared ignoring case in code page 1251, unsigned, a
// prefix first; equal names in walk order), made for long lists in up to `parts` parts at
// once, all within one RunInParts: the rows are read in slices of the walk and dealt into
// runs cut at sampled names, which follow one another in name order, and each run is ordered
// on its own by a radix sort of the lower-cased bytes, eight of them held in one number at a
// time, so that names sharing a long beginning ("Пособие к СНиП …") cost little more than
// others.
std::vector<std::uint32_t> RowOrderByNameInParts(const std::vector<const CatalogFile*>& files,
                                                 unsigned parts);

}  // namespace nemra
