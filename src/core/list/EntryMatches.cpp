/*
 * Folds a freshly built text in place, so the entry itself stays unchanged.
 */
#include "list/EntryMatches.h"

#include "list/MatchText.h"
#include "text/CaseFolding.h"

namespace nemra {

bool EntryMatches(const SearchQuery& query, const CatalogEntry& entry) {
    std::string text = MatchText(entry);
    ToSearchFoldedCp1251InPlace(text);
    return query.Matches(text);
}

}  // namespace nemra
