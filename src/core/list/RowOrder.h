#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "list/FileRef.h"

namespace nemra {

// The file list's order, as SortByName gives it (names compared ignoring case in code page
// 1251, unsigned, a prefix first), made for long lists: every name is lower-cased once into
// one buffer, a permutation is sorted with plain byte comparisons, and each reference then
// moves once. Rows with equal names keep their walk order.
void SortRowsByName(std::vector<FileRef>& refs);

// The same order as a permutation, without moving anything: row r of the list is the file
// files[order[r]] (a file that is gone, null, sorts as an empty name).
std::vector<std::uint32_t> RowOrderByName(const std::vector<const CatalogFile*>& files);

// The same order of any texts (code page 1251): row r is texts[order[r]]; equal texts keep
// their order.
std::vector<std::uint32_t> RowOrderByText(const std::vector<std::string_view>& texts);

}  // namespace nemra
