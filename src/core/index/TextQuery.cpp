#include "index/TextQuery.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "index/IndexError.h"
#include "index/IndexSchema.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

using Q = Xapian::Query;

// Xapian's own match-all query made afresh: Xapian keeps that one as a single shared object
// whose count of references is not atomic, and queries are made on several threads at once.
Q MatchAll() {
    return Q(std::string());
}

// One value of the evaluation: the documents of a query node, or with `negated` all others.
// The node is `parts` under `op` (one part alone is the node itself), kept open so that a run
// of one operator becomes one node with many parts rather than a chain as deep as it is long.
struct Value {
    Q::op op = Q::OP_AND;
    std::vector<Q> parts;
    bool negated = false;
    std::size_t depth = 1;      // of the node's tree
    std::size_t partDepth = 0;  // the deepest of its parts
};

bool IsNode(const Value& v, Q::op op) {
    return v.parts.size() > 1 && v.op == op;
}

Q Materialise(const Value& v) {
    if (v.parts.size() == 1)
        return v.parts.front();
    return Q(v.op, v.parts.begin(), v.parts.end());
}

// Appends `v` to `into` as parts of an `op` node: its own parts when it is such a node too
// (taken whole when `into` has none yet, so that a run of one operator is built in linear
// time).
void AddParts(Value& into, Value&& v, Q::op op) {
    if (IsNode(v, op)) {
        if (into.parts.empty()) {
            into.parts = std::move(v.parts);
        } else {
            into.parts.insert(into.parts.end(), std::make_move_iterator(v.parts.begin()),
                              std::make_move_iterator(v.parts.end()));
        }
        into.partDepth = std::max(into.partDepth, v.partDepth);
    } else {
        into.parts.push_back(Materialise(v));
        into.partDepth = std::max(into.partDepth, v.depth);
    }
}

Value Node(Q::op op, Value&& a, Value&& b, bool negated) {
    Value v;
    v.op = op;
    v.negated = negated;
    // For AND NOT, the first part keeps its own exclusions, and each alternative of the
    // second excludes: a but none of (b or c) is a but not b, not c.
    AddParts(v, std::move(a), op);
    AddParts(v, std::move(b), op == Q::OP_AND_NOT ? Q::OP_OR : op);
    v.depth = v.partDepth + 1;
    return v;
}

Value Combine(Value&& a, Value&& b, bool isAnd) {
    Value v;
    if (isAnd) {
        if (!a.negated && !b.negated) {
            v = Node(Q::OP_AND, std::move(a), std::move(b), false);
        } else if (!a.negated) {
            v = Node(Q::OP_AND_NOT, std::move(a), std::move(b), false);
        } else if (!b.negated) {
            v = Node(Q::OP_AND_NOT, std::move(b), std::move(a), false);
        } else {  // neither a nor b: not (a or b)
            v = Node(Q::OP_OR, std::move(a), std::move(b), true);
        }
    } else {
        if (!a.negated && !b.negated) {
            v = Node(Q::OP_OR, std::move(a), std::move(b), false);
        } else if (!a.negated) {  // a or not b: not (b and not a)
            v = Node(Q::OP_AND_NOT, std::move(b), std::move(a), true);
        } else if (!b.negated) {
            v = Node(Q::OP_AND_NOT, std::move(a), std::move(b), true);
        } else {  // not a or not b: not (a and b)
            v = Node(Q::OP_AND, std::move(a), std::move(b), true);
        }
    }
    if (v.depth > kMaxTextQueryDepth)
        throw IndexError(IndexError::Kind::QueryTooLarge, {});
    return v;
}

Value Leaf(const std::vector<std::string>& terms) {
    Value v;
    if (terms.empty()) {
        v.parts.push_back(MatchAll());
    } else if (terms.size() == 1) {
        v.parts.push_back(Q(terms.front()));
    } else {
        v.parts.push_back(Q(Q::OP_PHRASE, terms.begin(), terms.end(),
                            static_cast<Xapian::termcount>(terms.size())));
    }
    return v;
}

}  // namespace

std::vector<std::string> TextTerms(const std::string& utf8) {
    Xapian::TermGenerator generator = index_schema::MakeTermGenerator();
    Xapian::Document scratch;
    generator.set_document(scratch);
    generator.index_text(utf8);
    std::vector<std::pair<Xapian::termpos, std::string>> placed;
    for (auto t = scratch.termlist_begin(); t != scratch.termlist_end(); ++t) {
        for (auto p = t.positionlist_begin(); p != t.positionlist_end(); ++p)
            placed.emplace_back(*p, *t);
    }
    std::sort(placed.begin(), placed.end());
    std::vector<std::string> terms;
    terms.reserve(placed.size());
    for (auto& [position, term] : placed)
        terms.push_back(std::move(term));
    return terms;
}

TextQuery MakeTextQuery(const SearchQuery& parsed) {
    TextQuery result;
    if (parsed.postfix.empty()) {
        result.query = MatchAll();
        return result;
    }
    // The same evaluation as the catalog search's: an operator short of values is passed
    // over, and what is left at the end is combined by AND.
    std::vector<std::vector<std::string>> words(parsed.postfix.size());  // by postfix place
    std::size_t terms = 0;
    std::vector<Value> stack;
    for (std::size_t place = 0; place < parsed.postfix.size(); ++place) {
        const Token& token = parsed.postfix[place];
        switch (token.kind) {
            case TOKEN_WORD:
                words[place] = TextTerms(Cp1251ToUtf8(token.text));
                terms += std::max<std::size_t>(words[place].size(), 1);
                if (terms > kMaxTextQueryTerms)
                    throw IndexError(IndexError::Kind::QueryTooLarge, {});
                stack.push_back(Leaf(words[place]));
                break;
            case TOKEN_NOT:
                if (!stack.empty())
                    stack.back().negated = !stack.back().negated;
                break;
            case TOKEN_AND:
            case TOKEN_OR:
                if (stack.size() >= 2) {
                    Value right = std::move(stack.back());
                    stack.pop_back();
                    stack.back() =
                        Combine(std::move(stack.back()), std::move(right), token.kind == TOKEN_AND);
                }
                break;
            default:  // a stray closing parenthesis
                break;
        }
    }
    if (stack.empty()) {
        result.query = Q::MatchNothing;
        return result;
    }
    Value all = std::move(stack.front());
    for (std::size_t i = 1; i < stack.size(); ++i)
        all = Combine(std::move(all), std::move(stack[i]), true);
    if (all.negated) {
        Value everything;
        everything.parts.push_back(MatchAll());
        all = Combine(std::move(everything), std::move(all), true);
    }
    result.query = Materialise(all);
    for (const std::size_t place : parsed.PositiveWords()) {
        if (words[place].empty())
            continue;
        result.positiveTerms.insert(result.positiveTerms.end(), words[place].begin(),
                                    words[place].end());
        result.positivePhrases.push_back(std::move(words[place]));
    }
    return result;
}

}  // namespace nemra
