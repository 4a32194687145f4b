/*
 * Turns the hits of a content index search into files of a catalog. The text is parsed into a
 * query, the index answers with document keys, and an IndexKeyMap looks up the file of each key.
 * Callers may bring their own map or a search already run.
 */
#include "index/CatalogTextSearch.h"

#include "index/IndexSource.h"
#include "list/SearchQuery.h"

namespace nemra {

namespace {

// The matches of `search` that are files of the catalog `keys` maps.
CatalogTextSearchResult FilesFound(IndexKeyMap& keys, const ContentIndex& index,
                                   TextSearch search) {
    keys.NewSearch();
    std::vector<TextMatch> matches;
    matches.reserve(search.Size());
    for (std::size_t i = 0; i < search.Size(); ++i) {
        const FileRef ref = keys.Find(search.Key(i), search.DocumentNumber(i));
        // A skipped hit leaves a gap: if the second of three has no file, `matches` holds hits 0
        // and 2, so `hit` can differ from the place in `matches`.
        if (ref.folder)
            matches.push_back({ref, i});
    }
    const std::size_t documents = index.DocumentCount();
    return CatalogTextSearchResult{std::move(search), std::move(matches), documents};
}

}  // namespace

std::optional<CatalogTextSearchResult> SearchCatalogText(const Catalog& catalog,
                                                         const ContentIndex& index,
                                                         std::string_view text) {
    // Nullopt means no text was given; a text that matches nothing still gives a result, with
    // empty `matches`.
    if (text.empty())
        return std::nullopt;
    // Searching first means the key map is built only once there are hits.
    return CatalogFilesFound(catalog, index, index.Search(SearchQuery::ForSearchText(text)));
}

CatalogTextSearchResult CatalogFilesFound(const Catalog& catalog, const ContentIndex& index,
                                          TextSearch search) {
    if (search.Size() == 0)  // the catalog's folders are not worth indexing for no match
        return CatalogTextSearchResult{std::move(search), {}, index.DocumentCount()};
    IndexKeyMap keys(catalog);
    return FilesFound(keys, index, std::move(search));
}

std::optional<CatalogTextSearchResult> SearchCatalogText(IndexKeyMap& keys,
                                                         const ContentIndex& index,
                                                         std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return FilesFound(keys, index, index.Search(SearchQuery::ForSearchText(text)));
}

}  // namespace nemra
