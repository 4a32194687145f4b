#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Catalog.h"
#include "list/FileRef.h"
#include "list/SearchQuery.h"

namespace nemra {

// The outcome of a catalog-wide search.
struct CatalogSearchResult {
    std::vector<FileRef> matches;  // in walk order; the list sorts them (SortByName)
    std::size_t examined = 0;      // every file of the catalog
    std::string title;             // "Найдено %d из %d" (code page 1251), for column 1
};

// "Найдено <found> из <examined>", in code page 1251.
std::string FoundTitle(std::size_t found, std::size_t examined);

// The search command's walk: every folder of `catalog.folders` in order (the root first),
// inside each every file in stored order; folders themselves are not tested. Answers are
// those of EntryMatches for each file, computed from the catalog as it is now.
CatalogSearchResult SearchCatalog(const Catalog& catalog, const SearchQuery& query);

// The same for a trimmed search text as the user gave it: lower-cases and parses it first.
// An empty text searches nothing (std::nullopt). When the result has no match, the caller
// still shows the (empty) list under its title and then NoMatchMessage(text).
std::optional<CatalogSearchResult> SearchCatalog(const Catalog& catalog, std::string_view text);

}  // namespace nemra
