#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <xapian.h>

#include "list/SearchQuery.h"

namespace nemra {

// What a query over the content index may ask. A pasted page would otherwise become a query
// of thousands of words whose matching runs for seconds on the search's thread (and deep
// nesting would recurse as deep inside Xapian). Every word counts its terms (a word the index
// splits, like "2.01-85", is several; a word with nothing to index is one), and the depth is
// that of the query tree, a run of one operator ("a | b | c") being one level.
constexpr std::size_t kMaxTextQueryTerms = 256;
constexpr std::size_t kMaxTextQueryDepth = 32;

// The search language over the content index. A parsed query (code page 1251, lower-cased, as
// the catalog search parses it) becomes a Xapian query with the same shape: a word matches its
// Russian stemmed forms, a quoted phrase its words in order (so does a word the index splits,
// like "2.01-85"), AND, OR and NOT combine them, and values left over at the end are combined
// by AND. As in the catalog search, an empty query matches every document and a word with
// nothing to index in it (only punctuation) is no restriction.
struct TextQuery {
    Xapian::Query query;
    // The terms of the words and phrases that are not negated, in the order of the query, for
    // emphasis in the snippets.
    std::vector<std::string> positiveTerms;
    // The same by word: the terms of each word or phrase that is not negated (one term for
    // a word the index keeps whole, several in order for a phrase), for marking a text.
    std::vector<std::vector<std::string>> positivePhrases;
};

// Throws IndexError (QueryTooLarge) for a query beyond the bounds above, as soon as it gets
// there: what it does before is linear in the query.
TextQuery MakeTextQuery(const SearchQuery& parsed);

// The terms the index holds for a text, in the order of their positions (a stemmed term per
// word: what a phrase has to match).
std::vector<std::string> TextTerms(const std::string& utf8);

}  // namespace nemra
