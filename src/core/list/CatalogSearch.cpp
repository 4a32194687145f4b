#include "list/CatalogSearch.h"

#include "list/CatalogMatcher.h"
#include "list/CatalogWalk.h"
#include "text/Encoding.h"

namespace nemra {

std::string FoundTitle(std::size_t found, std::size_t examined) {
    static const std::string found1251 = Utf8ToCp1251("Найдено ");
    static const std::string of1251 = Utf8ToCp1251(" из ");
    return found1251 + std::to_string(found) + of1251 + std::to_string(examined);
}

CatalogSearchResult SearchCatalog(const Catalog& catalog, const SearchQuery& query) {
    CatalogSearchResult result;
    CatalogMatcher matcher(query);
    std::vector<CatalogWalk::Position> pending;
    const auto flush = [&] {
        const std::vector<std::uint64_t>& bits = matcher.Evaluate();
        // The names of the batch were just read, so they are still in the cache now.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (CatalogMatcher::IsSet(bits, i)) {
                result.matches.emplace_back(catalog.folders[pending[i].folder], pending[i].file);
            }
        }
        matcher.Clear();
        pending.clear();
    };
    for (CatalogWalk walk(catalog.folders, {}, false); walk.Entry(); walk.Advance()) {
        ++result.examined;
        pending.push_back(walk.At());
        if (matcher.Add(*walk.Entry()))
            flush();
    }
    flush();
    result.title = FoundTitle(result.matches.size(), result.examined);
    return result;
}

std::optional<CatalogSearchResult> SearchCatalog(const Catalog& catalog, std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return SearchCatalog(catalog, SearchQuery::ForSearchText(text));
}

}  // namespace nemra
