#pragma once

#include <vector>

#include "list/FileRef.h"

namespace nemra {

// The file list's order, as SortByName gives it (names compared ignoring case in code page
// 1251, unsigned, a prefix first), made for long lists: every name is lower-cased once into
// one buffer, a permutation is sorted with plain byte comparisons, and each reference then
// moves once. Rows with equal names keep their walk order.
void SortRowsByName(std::vector<FileRef>& refs);
// The same when the caller already looked the files up: files[i] is refs[i].File().
void SortRowsByName(std::vector<FileRef>& refs, const std::vector<const CatalogFile*>& files);

}  // namespace nemra
