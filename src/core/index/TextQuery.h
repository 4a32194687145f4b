#pragma once

#include <string>
#include <vector>

#include <xapian.h>

#include "list/SearchQuery.h"

namespace nemra {

// The search language over the content index. A parsed query (code page 1251, lower-cased, as
// the catalog search parses it) becomes a Xapian query with the same shape: a word matches its
// Russian stemmed forms, a quoted phrase its words in order (so does a word the index splits,
// like "2.01-85"), AND, OR and NOT combine them, and values left over at the end are combined
// by AND. As in the catalog search, an empty query matches every document and a word with
// nothing to index in it (only punctuation) is no restriction.
struct TextQuery {
    Xapian::Query query;
    // The terms of the words and phrases that are not negated, for emphasis in the snippets.
    std::vector<std::string> positiveTerms;
};

TextQuery MakeTextQuery(const SearchQuery& parsed);

// The terms the index holds for a text, in the order of their positions (a stemmed term per
// word: what a phrase has to match).
std::vector<std::string> TextTerms(const std::string& utf8);

}  // namespace nemra
