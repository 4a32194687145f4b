#include "index/TextQuery.h"

#include <algorithm>
#include <utility>

#include "index/IndexSchema.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// One value of the evaluation: the documents of `query`, or with `negated` all others.
struct Value {
    Xapian::Query query;
    bool negated = false;
    std::vector<std::string> positive;  // terms that count for emphasis
    std::vector<std::string> negative;  // terms under a NOT
};

Value Not(Value v) {
    v.negated = !v.negated;
    std::swap(v.positive, v.negative);
    return v;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

Value Combine(Value a, Value b, bool isAnd) {
    using Q = Xapian::Query;
    Value v;
    Append(v.positive, a.positive);
    Append(v.positive, b.positive);
    Append(v.negative, a.negative);
    Append(v.negative, b.negative);
    if (isAnd) {
        if (!a.negated && !b.negated) {
            v.query = Q(Q::OP_AND, a.query, b.query);
        } else if (!a.negated) {
            v.query = Q(Q::OP_AND_NOT, a.query, b.query);
        } else if (!b.negated) {
            v.query = Q(Q::OP_AND_NOT, b.query, a.query);
        } else {  // neither a nor b: not (a or b)
            v.query = Q(Q::OP_OR, a.query, b.query);
            v.negated = true;
        }
    } else {
        if (!a.negated && !b.negated) {
            v.query = Q(Q::OP_OR, a.query, b.query);
        } else if (!a.negated) {  // a or not b: not (b and not a)
            v.query = Q(Q::OP_AND_NOT, b.query, a.query);
            v.negated = true;
        } else if (!b.negated) {
            v.query = Q(Q::OP_AND_NOT, a.query, b.query);
            v.negated = true;
        } else {  // not a or not b: not (a and b)
            v.query = Q(Q::OP_AND, a.query, b.query);
            v.negated = true;
        }
    }
    return v;
}

// Xapian's own match-all query made afresh: Xapian keeps that one as a single shared object
// whose count of references is not atomic, and queries are made on several threads at once.
Xapian::Query MatchAll() {
    return Xapian::Query(std::string());
}

Value Leaf(const std::string& cp1251) {
    Value v;
    std::vector<std::string> terms = TextTerms(Cp1251ToUtf8(cp1251));
    if (terms.empty()) {
        v.query = MatchAll();
    } else if (terms.size() == 1) {
        v.query = Xapian::Query(terms.front());
    } else {
        v.query = Xapian::Query(Xapian::Query::OP_PHRASE, terms.begin(), terms.end(),
                                static_cast<Xapian::termcount>(terms.size()));
    }
    v.positive = std::move(terms);
    return v;
}

Xapian::Query Resolve(const Value& v) {
    if (!v.negated)
        return v.query;
    return Xapian::Query(Xapian::Query::OP_AND_NOT, MatchAll(), v.query);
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
    std::vector<Value> stack;
    for (const Token& token : parsed.postfix) {
        switch (token.kind) {
            case TOKEN_WORD:
                stack.push_back(Leaf(token.text));
                break;
            case TOKEN_NOT:
                if (!stack.empty())
                    stack.back() = Not(std::move(stack.back()));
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
        result.query = Xapian::Query::MatchNothing;
        return result;
    }
    Value all = std::move(stack.front());
    for (std::size_t i = 1; i < stack.size(); ++i)
        all = Combine(std::move(all), std::move(stack[i]), true);
    result.query = Resolve(all);
    result.positiveTerms = std::move(all.positive);
    return result;
}

}  // namespace nemra
