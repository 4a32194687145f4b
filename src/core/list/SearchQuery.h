#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "list/Token.h"

namespace nemra {

// A parsed search query: words and quoted phrases combined by AND (written or implied), OR,
// NOT and parentheses, held as a postfix sequence and evaluated by plain substring search.
//
// Order of use: Parse the search text once (ForSearchText), then test each entry with
// EntryMatches, or many entries with CatalogMatcher, SearchCatalog or FindNextMatch (or
// Matches on a text already folded by SearchFoldCp1251). Words and texts are compared folded:
// lower case, and ё as е.
//
// Operators without operands, chosen so that a half-typed query still means what the user
// most likely meant: an operator that lacks an operand is ignored, and nothing the user typed
// as a word or a phrase is ever lost.
// - Parse drops, before it reduces the query, every NOT, AND or OR with no operand after it
//   (an empty pair of parentheses is no operand; a closing parenthesis without an opening one
//   is looked through): it would otherwise take the word before it. So "a -", "a |",
//   "a | b &" and "a - | b" mean "a", "a", "a | b" and "a | b".
// - An opening parenthesis left open is closed at the end of the query, so the words before
//   and inside it all count: "a (b" means "a b", "a&b|&&(c" means "a b c".
// - After the reduction, an operator that its own group (the parentheses it was written in)
//   gives fewer values than it needs is dropped from the postfix: "| a" means "a",
//   "x & (| a)" means "x a", and "(a)(| b)" means "a b". A leading operator that the rules
//   do give two values keeps them: no AND is implied before "(", so "|b(a)" means "b | a",
//   as it does inside a group.
//   A query left with nothing to test ("---", "|") matches every entry, like "+++".
// - Whatever postfix it is given, evaluation ignores an operator that finds fewer values
//   than it needs: NOT on an empty stack does nothing, AND and OR with fewer than two values
//   leave the stack as it is.
// - The value stack grows as needed; there is no limit on pending words or groups. Values left
//   over at the end are combined by AND, so "(a)(b)...(z)" asks for every group.
// Evaluation never reads or writes outside its own storage, whatever the query.
class SearchQuery {
public:
    // Reads one token of `query` at `cursor` and advances `cursor` past it; the word or
    // phrase goes into `text` (cleared for every other kind). At the end of `query` it
    // returns TOKEN_END and leaves `cursor` at the end.
    static TokenKind NextToken(std::string_view query, std::size_t& cursor, std::string& text);

    // The query of a (trimmed) search text as the user typed it.
    static SearchQuery ForSearchText(std::string_view text);

    // Builds `postfix` from a query: Reduce(WorkingList(query)) without the operators that
    // their group gives too few values, with the words folded by SearchFoldCp1251.
    // Returns false only for an empty query (and then leaves `postfix` empty); any other text
    // is reduced as far as the rules go, never rejected.
    bool Parse(std::string_view query);

    // The working list of a query: TOKEN_START, its tokens without the operators that have no
    // operand after them, a ")" for every "(" left open, an AND put wherever an operand (a word
    // or a NOT) follows a word or a closing parenthesis, then TOKEN_END.
    static std::vector<Token> WorkingList(std::string_view query);

    // Reduces a working list to postfix. The rules look at neighbouring kinds (c, d):
    // (OPEN, CLOSE), (START, END) and (NOT, NOT) vanish; after START or OPEN, before OPEN or
    // WORD, or after an operator weaker than d, move on; otherwise c goes to the postfix.
    // What cannot be reduced (an unmatched opening parenthesis) is dropped.
    static std::vector<Token> Reduce(std::vector<Token> list);

    // Evaluates `postfix` against a text already folded by SearchFoldCp1251. An empty postfix
    // (a query of only blanks, plus signs or opening parentheses) matches every text.
    bool Matches(std::string_view foldedText) const;
    // The places in `postfix` of the words a match is made of rather than excluded by: those
    // under an even number of NOTs as evaluation applies them, in the order of the query.
    // What a front end marks in a matched text.
    std::vector<std::size_t> PositiveWords() const;

    // The evaluation itself, on 64 lanes at once: bit i of each value is the truth for the
    // i-th of up to 64 texts. `leaf(index)` gives the lanes of the word postfix[index]; `all`
    // holds the lanes in use. `stack` is scratch storage, reused between calls.
    template <class Leaf>
    std::uint64_t Evaluate(Leaf&& leaf, std::uint64_t all, std::vector<std::uint64_t>& stack) const;

    // Words, NOT, AND, OR and possibly stray TOKEN_CLOSE tokens (skipped by evaluation).
    std::vector<Token> postfix;
};

template <class Leaf>
std::uint64_t SearchQuery::Evaluate(Leaf&& leaf, std::uint64_t all,
                                    std::vector<std::uint64_t>& stack) const {
    if (postfix.empty())
        return all;
    stack.clear();
    for (std::size_t i = 0; i < postfix.size(); ++i) {
        switch (postfix[i].kind) {
            case TOKEN_WORD:
                stack.push_back(leaf(i) & all);
                break;
            case TOKEN_NOT:
                if (!stack.empty())
                    stack.back() = ~stack.back() & all;
                break;
            case TOKEN_AND:
            case TOKEN_OR:
                if (stack.size() >= 2) {
                    const std::uint64_t right = stack.back();
                    stack.pop_back();
                    stack.back() = postfix[i].kind == TOKEN_AND ? (stack.back() & right)
                                                                : (stack.back() | right);
                }
                break;
            default:  // a stray closing parenthesis
                break;
        }
    }
    if (stack.empty())
        return 0;
    std::uint64_t result = all;
    for (std::uint64_t v : stack)
        result &= v;
    return result;
}

}  // namespace nemra
