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
};

// How a search spreads over threads. The folders are cut into runs of about `partFiles` files
// (a folder is never cut), which up to `threads` threads take in turn; a catalog of one run
// is searched on the calling thread alone. The defaults keep a small catalog, where starting
// threads costs more than it saves, on one thread.
struct SearchSplit {
    std::size_t partFiles = 8192;
    unsigned threads = 0;  // 0: one per processor core
};

// The search command's walk: every folder of `catalog.folders` in order (the root first),
// inside each every file in stored order; folders themselves are not tested. Answers are
// those of EntryMatches for each file, computed from the catalog as it is now, and the
// matches come in that order however the work is split. The catalog must not change while
// the search runs: the threads read it without a lock.
CatalogSearchResult SearchCatalog(const Catalog& catalog, const SearchQuery& query,
                                  const SearchSplit& split = {});

// The same for a trimmed search text as the user gave it: lower-cases and parses it first.
// An empty text searches nothing (std::nullopt). When the result has no match, the caller
// still shows the (empty) list under its result line and then NoMatchMessage(text).
std::optional<CatalogSearchResult> SearchCatalog(const Catalog& catalog, std::string_view text);

// A page of a search's results: rows [from, from + count) of the list's order of its matches
// (names compared ignoring case as SortRowsByName compares them, equal names in walk order) and
// how many there are. Only the rows up to the page's end are kept while the search runs, so a
// search of many matches holds no reference to each.
struct CatalogSearchPage {
    std::vector<FileRef> rows;
    std::size_t found = 0;     // every match
    std::size_t examined = 0;  // every file of the catalog
};
CatalogSearchPage SearchCatalogPage(const Catalog& catalog, const SearchQuery& query,
                                    std::size_t from, std::size_t count,
                                    const SearchSplit& split = {});

}  // namespace nemra
