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

struct Item {
    Token token;
    bool stray = false;  // a closing parenthesis with no opening one before it
};

bool EndsOperand(const Item& item) {
    return item.token.kind == TOKEN_WORD || (item.token.kind == TOKEN_CLOSE && !item.stray);
}

bool StartsOperand(TokenKind kind) {
    return kind == TOKEN_WORD || kind == TOKEN_OPEN || kind == TOKEN_NOT;
}

// One round of removing what has no operand: empty groups, then NOTs with nothing after
// them, then ANDs and ORs with nothing on one side. Removing something can leave a new empty
// group or a new lonely operator, so the caller repeats until nothing changes.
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

    // NOTs, right to left, so that a chain with nothing after it goes at once.
    std::vector<bool> drop(items.size(), false);
    TokenKind next = TOKEN_END;  // the nearest kept kind on the right, stray ")" looked through
    for (std::size_t i = items.size(); i-- > 0;) {
        const Item& item = items[i];
        if (item.token.kind == TOKEN_NOT && !StartsOperand(next)) {
            drop[i] = true;
            continue;
        }
        if (!item.stray)
            next = item.token.kind;
    }

    // ANDs and ORs, each judged by its neighbours among the kept items.
    std::vector<std::size_t> alive;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!drop[i] && !items[i].stray)
            alive.push_back(i);
    }
    for (std::size_t a = 0; a < alive.size(); ++a) {
        const std::size_t i = alive[a];
        const TokenKind kind = items[i].token.kind;
        if (kind != TOKEN_AND && kind != TOKEN_OR)
            continue;
        const bool left = a > 0 && EndsOperand(items[alive[a - 1]]);
        const bool right = a + 1 < alive.size() && StartsOperand(items[alive[a + 1]].token.kind);
        if (!left || !right)
            drop[i] = true;
    }

    kept.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!drop[i])
            kept.push_back(std::move(items[i]));
    }
    items.swap(kept);
    return items.size() != before;
}

}  // namespace

std::vector<Token> SearchQuery::WorkingList(std::string_view query) {
    std::vector<Item> items;
    std::size_t cursor = 0;
    std::string text;
    int open = 0;
    for (TokenKind kind; (kind = NextToken(query, cursor, text)) != TOKEN_END;) {
        Item item{Token{kind, text}, false};
        if (kind == TOKEN_OPEN)
            ++open;
        if (kind == TOKEN_CLOSE) {
            if (open > 0) {
                --open;
            } else {
                item.stray = true;
            }
        }
        items.push_back(std::move(item));
    }
    while (DropLonelyOperators(items)) {
    }

    std::vector<Token> list;
    list.reserve(items.size() * 2 + 2);
    list.push_back(Token{TOKEN_START, {}});
    for (Item& item : items) {
        const TokenKind kind = item.token.kind;
        const TokenKind before = list.back().kind;
        if ((kind == TOKEN_WORD || kind == TOKEN_NOT) &&
            (before == TOKEN_WORD || before == TOKEN_CLOSE)) {
            list.push_back(Token{TOKEN_AND, {}});
        }
        list.push_back(std::move(item.token));
    }
    list.push_back(Token{TOKEN_END, {}});
    return list;
}

std::vector<Token> SearchQuery::Reduce(std::vector<Token> list) {
    // The rules look at a pair (element j, element j + 1) and, after removing something,
    // start over at j = 0. Every pair before j was one where the list moved on, and stays so,
    // so starting over is the same as going back one step: the elements up to j are kept as
    // a stack whose top is element j, which makes the pass linear.
    std::vector<Token> result;
    if (list.empty())
        return result;
    std::vector<Token> left;
    std::size_t next = 0;  // element j + 1 is list[next]
    left.push_back(std::move(list[next++]));
    while (next < list.size()) {
        const TokenKind c = left.back().kind;
        const TokenKind d = list[next].kind;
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

SearchQuery SearchQuery::ForSearchText(std::string_view text) {
    SearchQuery query;
    query.Parse(ToLowerCp1251(text));
    return query;
}

bool SearchQuery::Parse(std::string_view query) {
    postfix.clear();
    if (query.empty())
        return false;
    postfix = Reduce(WorkingList(query));
    return true;
}

bool SearchQuery::Matches(std::string_view loweredText) const {
    std::vector<std::uint64_t> stack;
    const std::uint64_t result = Evaluate(
        [&](std::size_t i) -> std::uint64_t {
            return loweredText.find(postfix[i].text) != std::string_view::npos ? 1 : 0;
        },
        1, stack);
    return result != 0;
}

}  // namespace nemra
