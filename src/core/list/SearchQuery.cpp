#include "list/SearchQuery.h"

#include <utility>

#include "text/CaseFolding.h"

namespace nemra {
namespace {

bool EndsWord(char c) {
    switch (c) {
        case ' ':
        case '!':
        case '"':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '|':
            return true;
        default:
            return false;
    }
}

bool IsOperator(TokenKind kind) {
    return kind == TOKEN_OR || kind == TOKEN_AND || kind == TOKEN_NOT;
}

}  // namespace

TokenKind SearchQuery::NextToken(std::string_view query, std::size_t& cursor, std::string& text) {
    text.clear();
    while (cursor < query.size()) {
        const char c = query[cursor++];
        switch (c) {
            case ' ':
            case '+':
                continue;
            case '!':
            case '-':
                return TOKEN_NOT;
            case '(':
                return TOKEN_OPEN;
            case ')':
                return TOKEN_CLOSE;
            case '|':
            case '&':
                if (cursor < query.size() && query[cursor] == c)
                    ++cursor;
                return c == '|' ? TOKEN_OR : TOKEN_AND;
            case '"':
            case '\'': {
                const std::size_t close = query.find(c, cursor);
                const std::size_t end = close == std::string_view::npos ? query.size() : close;
                text.assign(query.substr(cursor, end - cursor));
                cursor = close == std::string_view::npos ? query.size() : close + 1;
                return TOKEN_WORD;
            }
            default: {
                const std::size_t start = cursor - 1;
                while (cursor < query.size() && !EndsWord(query[cursor]))
                    ++cursor;
                text.assign(query.substr(start, cursor - start));
                return TOKEN_WORD;
            }
        }
    }
    return TOKEN_END;
}

namespace {

// A token of the working list with what the rules about missing operands look at.
struct Item {
    Token token;
    bool stray = false;  // a closing parenthesis with no opening one before it
    // The innermost group the token was written in: 0 the query itself, then one number per
    // opening parenthesis, in the order they were written.
    std::size_t group = 0;
};

bool StartsOperand(TokenKind kind) {
    return kind == TOKEN_WORD || kind == TOKEN_OPEN || kind == TOKEN_NOT;
}

// One round of removing what has no operand after it: empty groups, then NOTs, then ANDs and
// ORs. Removing something can leave a new empty group or a new lonely operator, so the caller
// repeats until nothing changes. Words are never removed.
bool DropLonelyOperators(std::vector<Item>& items) {
    const std::size_t before = items.size();

    // Empty groups, nested ones included. A matched ")" whose kept neighbour is "(" closes
    // exactly that "(".
    std::vector<Item> kept;
    kept.reserve(items.size());
    for (Item& item : items) {
        if (item.token.kind == TOKEN_CLOSE && !item.stray && !kept.empty() &&
            kept.back().token.kind == TOKEN_OPEN) {
            kept.pop_back();
        } else {
            kept.push_back(std::move(item));
        }
    }
    items.swap(kept);

    // Right to left, so that a chain with nothing after it goes at once. The nearest kept kind
    // on the right decides; a stray ")" is looked through.
    std::vector<bool> drop(items.size(), false);
    TokenKind next = TOKEN_END;
    for (std::size_t i = items.size(); i-- > 0;) {
        const Item& item = items[i];
        if (IsOperator(item.token.kind) && !StartsOperand(next)) {
            drop[i] = true;
            continue;
        }
        if (!item.stray)
            next = item.token.kind;
    }

    kept.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!drop[i])
            kept.push_back(std::move(items[i]));
    }
    items.swap(kept);
    return items.size() != before;
}

// The working list (see WorkingList) with the group of every token; `parents` gets the
// enclosing group of each group (the query's own group 0 is its own parent).
std::vector<Item> WorkingItems(std::string_view query, std::vector<std::size_t>& parents) {
    parents.assign(1, 0);
    std::vector<std::size_t> open;  // the groups not closed yet, innermost last
    std::vector<Item> items;
    std::size_t cursor = 0;
    std::string text;
    for (TokenKind kind; (kind = SearchQuery::NextToken(query, cursor, text)) != TOKEN_END;) {
        const std::size_t current = open.empty() ? 0 : open.back();
        Item item{Token{kind, text}, false, current};
        if (kind == TOKEN_OPEN) {
            item.group = parents.size();
            parents.push_back(current);
            open.push_back(item.group);
        } else if (kind == TOKEN_CLOSE) {
            if (open.empty()) {
                item.stray = true;
            } else {
                open.pop_back();
            }
        }
        items.push_back(std::move(item));
    }
    // A group left open ends with the query, so that what was typed in it is not lost.
    while (!open.empty()) {
        items.push_back(Item{Token{TOKEN_CLOSE, {}}, false, open.back()});
        open.pop_back();
    }
    while (DropLonelyOperators(items)) {
    }

    std::vector<Item> list;
    list.reserve(items.size() * 2 + 2);
    list.push_back(Item{Token{TOKEN_START, {}}});
    for (Item& item : items) {
        const TokenKind kind = item.token.kind;
        const TokenKind before = list.back().token.kind;
        if ((kind == TOKEN_WORD || kind == TOKEN_NOT) &&
            (before == TOKEN_WORD || before == TOKEN_CLOSE)) {
            list.push_back(Item{Token{TOKEN_AND, {}}, false, item.group});
        }
        list.push_back(std::move(item));
    }
    list.push_back(Item{Token{TOKEN_END, {}}});
    return list;
}

TokenKind KindOf(const Token& token) {
    return token.kind;
}
TokenKind KindOf(const Item& item) {
    return item.token.kind;
}

// The reduce rules look at a pair (element j, element j + 1) and, after removing something,
// start over at j = 0. Every pair before j was one where the list moved on, and stays so, so
// starting over is the same as going back one step: the elements up to j are kept as a stack
// whose top is element j, which makes the pass linear.
template <class Element>
std::vector<Element> ReduceList(std::vector<Element> list) {
    std::vector<Element> result;
    if (list.empty())
        return result;
    std::vector<Element> left;
    std::size_t next = 0;  // element j + 1 is list[next]
    left.push_back(std::move(list[next++]));
    while (next < list.size()) {
        const TokenKind c = KindOf(left.back());
        const TokenKind d = KindOf(list[next]);
        if ((c == TOKEN_OPEN && d == TOKEN_CLOSE) || (c == TOKEN_START && d == TOKEN_END) ||
            (c == TOKEN_NOT && d == TOKEN_NOT)) {
            left.pop_back();
            ++next;
        } else if (c == TOKEN_START || c == TOKEN_OPEN || d == TOKEN_OPEN || d == TOKEN_WORD ||
                   (IsOperator(c) && c < d)) {
            left.push_back(std::move(list[next++]));
            continue;
        } else {
            result.push_back(std::move(left.back()));
            left.pop_back();
        }
        if (left.empty()) {
            if (next >= list.size())
                break;
            left.push_back(std::move(list[next++]));
        }
    }
    // What is left (an unmatched opening parenthesis and the markers) is dropped.
    return result;
}

// The postfix without the operators that find fewer values than they need among the values of
// their own group (the group they were written in and the groups inside it): evaluation would
// ignore them or, worse, take a value from outside the group. Dropping one leaves the values
// the later operators find as they were.
//
// A group's tokens come out of the reduction one after the other, with nothing from outside
// between them, so the values of a group are those pushed since its first token came out.
std::vector<Token> DropUnmatchedOperators(std::vector<Item> postfix,
                                          const std::vector<std::size_t>& parents) {
    constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
    std::vector<std::size_t> base(parents.size(), kUnset);  // stack height at a group's start
    base[0] = 0;
    std::size_t depth = 0;
    std::vector<Token> result;
    result.reserve(postfix.size());
    for (Item& item : postfix) {
        for (std::size_t g = item.group; base[g] == kUnset; g = parents[g])
            base[g] = depth;
        const TokenKind kind = item.token.kind;
        const std::size_t needs = kind == TOKEN_NOT ? 1 : IsOperator(kind) ? 2 : 0;
        if (needs > 0 && depth < base[item.group] + needs)
            continue;
        if (kind == TOKEN_WORD)
            ++depth;
        if (needs == 2)
            --depth;
        result.push_back(std::move(item.token));
    }
    return result;
}

}  // namespace

std::vector<Token> SearchQuery::WorkingList(std::string_view query) {
    std::vector<std::size_t> parents;
    std::vector<Token> list;
    for (Item& item : WorkingItems(query, parents))
        list.push_back(std::move(item.token));
    return list;
}

std::vector<Token> SearchQuery::Reduce(std::vector<Token> list) {
    return ReduceList(std::move(list));
}

SearchQuery SearchQuery::ForSearchText(std::string_view text) {
    SearchQuery query;
    query.Parse(text);
    return query;
}

bool SearchQuery::Parse(std::string_view query) {
    postfix.clear();
    if (query.empty())
        return false;
    // Folded here, so that no caller can leave a word with a letter no text can match.
    const std::string folded = ToSearchFoldedCp1251(query);
    std::vector<std::size_t> parents;
    postfix = DropUnmatchedOperators(ReduceList(WorkingItems(folded, parents)), parents);
    return true;
}

bool SearchQuery::Matches(std::string_view foldedText) const {
    std::vector<std::uint64_t> stack;
    const std::uint64_t result = Evaluate(
        [&](std::size_t i) -> std::uint64_t {
            return foldedText.find(postfix[i].text) != std::string_view::npos ? 1 : 0;
        },
        1, stack);
    return result != 0;
}

std::vector<std::size_t> SearchQuery::PositiveWords() const {
    // Every value of the evaluation is a run of consecutive words, so a NOT only marks where
    // the run it negates begins and ends; which words are negated is settled at the end.
    struct Run {
        std::size_t first;
        std::size_t end;
    };
    std::vector<std::size_t> words;  // the postfix places of the words, in order
    std::vector<int> flips(1, 0);    // +1 where a negated run begins, -1 past it
    std::vector<Run> stack;
    for (std::size_t i = 0; i < postfix.size(); ++i) {
        switch (postfix[i].kind) {
            case TOKEN_WORD:
                stack.push_back({words.size(), words.size() + 1});
                words.push_back(i);
                flips.push_back(0);
                break;
            case TOKEN_NOT:
                if (!stack.empty()) {
                    ++flips[stack.back().first];
                    --flips[stack.back().end];
                }
                break;
            case TOKEN_AND:
            case TOKEN_OR:
                if (stack.size() >= 2) {
                    const std::size_t end = stack.back().end;
                    stack.pop_back();
                    stack.back().end = end;
                }
                break;
            default:  // a stray closing parenthesis
                break;
        }
    }
    std::vector<std::size_t> positive;
    int negations = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
        negations += flips[w];
        if (negations % 2 == 0)
            positive.push_back(words[w]);
    }
    return positive;
}

}  // namespace nemra
