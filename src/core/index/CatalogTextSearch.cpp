#include "index/CatalogTextSearch.h"

#include "index/IndexSource.h"
#include "list/SearchQuery.h"

namespace nemra {

std::optional<CatalogTextSearchResult> SearchCatalogText(const Catalog& catalog,
                                                         const ContentIndex& index,
                                                         std::string_view text) {
    IndexKeyMap keys(catalog);
    return SearchCatalogText(keys, index, text);
}

std::optional<CatalogTextSearchResult> SearchCatalogText(IndexKeyMap& keys,
                                                         const ContentIndex& index,
                                                         std::string_view text) {
    if (text.empty())
        return std::nullopt;
    TextSearch search = index.Search(SearchQuery::ForSearchText(text));
    keys.NewSearch();
    std::vector<TextMatch> matches;
    matches.reserve(search.Size());
    for (std::size_t i = 0; i < search.Size(); ++i) {
        const FileRef ref = keys.Find(search.Key(i), search.DocumentNumber(i));
        if (ref.folder)
            matches.push_back({ref, i});
    }
    const std::size_t documents = index.DocumentCount();
    return CatalogTextSearchResult{std::move(search), std::move(matches), documents};
}

}  // namespace nemra
