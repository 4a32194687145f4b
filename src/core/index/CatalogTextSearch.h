#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Catalog.h"
#include "index/ContentIndex.h"
#include "index/IndexSource.h"
#include "list/FileRef.h"

namespace nemra {

// One file found in the content index.
struct TextMatch {
    FileRef ref;
    std::size_t hit = 0;  // its place in the search, for TextSearch::Snippet
};

struct CatalogTextSearchResult {
    TextSearch search;
    // The matches that are files of the catalog, best first; a document of a file the catalog
    // no longer has (an index older than the catalog) is left out.
    std::vector<TextMatch> matches;
    std::size_t documents = 0;  // in the index; a result line counts the matches among them
};

// The search command over the content index for a trimmed search text as the user gave it
// (code page 1251): lower-cased and parsed as for the catalog search. `keys` maps the
// documents to the files of `catalog` (made from it, see IndexKeyMap for how long it may be
// kept). Nothing for an empty text. Throws IndexError when the index cannot be read.
std::optional<CatalogTextSearchResult> SearchCatalogText(IndexKeyMap& keys,
                                                         const ContentIndex& index,
                                                         std::string_view text);
// The same with a map made for this one search.
std::optional<CatalogTextSearchResult> SearchCatalogText(const Catalog& catalog,
                                                         const ContentIndex& index,
                                                         std::string_view text);
// The files of `catalog` that `search`, a search of `index` for a text parsed as above
// (SearchQuery::ForSearchText), found: the same answer, for a caller that searched before the
// catalog was at hand.
CatalogTextSearchResult CatalogFilesFound(const Catalog& catalog, const ContentIndex& index,
                                          TextSearch search);

}  // namespace nemra
