#pragma once

#include "catalog/CatalogEntry.h"
#include "list/SearchQuery.h"

namespace nemra {

// Whether the entry's match text, folded by SearchFoldCp1251, satisfies the query. Builds the text
// anew on every call, so it always sees the entry as it is now. Scans over many entries go through
// CatalogMatcher, which gives the same answers without building a text per entry.
bool EntryMatches(const SearchQuery& query, const CatalogEntry& entry);

}  // namespace nemra
