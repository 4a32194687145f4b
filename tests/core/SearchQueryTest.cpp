/*
 * Follows a search query from its characters to a match. NextToken cuts the query into tokens,
 * Parse leaves them in postfix order in SearchQuery::postfix, and Matches evaluates that postfix
 * against one text. Render turns tokens into a readable line so that expected results can be
 * written as strings. Reduce, the step that orders the tokens, is also compared with a slow,
 * literal statement of its rules on random lists.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "list/SearchQuery.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// Postfix as text: words in brackets, operators by name, a stray ")" as itself.
std::string Render(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (!out.empty())
            out += ' ';
        switch (t.kind) {
            case TOKEN_WORD:
                out += '[' + Cp1251ToUtf8(t.text) + ']';
                break;
            case TOKEN_AND:
                out += "AND";
                break;
            case TOKEN_OR:
                out += "OR";
                break;
            case TOKEN_NOT:
                out += "NOT";
                break;
            case TOKEN_CLOSE:
                out += ")";
                break;
            // Kinds that do not belong in a postfix show as their number, for example "?1" for an
            // opening bracket, so a comparison fails visibly instead of losing the token. The
            // random test also prints its input lists this way, with "?-1" and "?0" at the ends.
            default:
                out += "?" + std::to_string(static_cast<int>(t.kind));
                break;
        }
    }
    return out;
}

// Converts before lowering the case, because ToLowerCp1251 works on code page bytes, not on UTF-8.
// The result of Parse is not returned, so a test that needs it calls Parse itself.
SearchQuery ParseUtf8(const std::string& query) {
    SearchQuery q;
    q.Parse(ToLowerCp1251(Utf8ToCp1251(query)));
    return q;
}

// The numbers carry meaning: OR < AND < NOT is the order in which operators bind, and
// LiteralReduce compares the kinds directly.
TEST(SearchQuery, TokenKindValuesAreFixed) {
    EXPECT_EQ(TOKEN_START, -1);
    EXPECT_EQ(TOKEN_END, 0);
    EXPECT_EQ(TOKEN_OPEN, 1);
    EXPECT_EQ(TOKEN_CLOSE, 2);
    EXPECT_EQ(TOKEN_OR, 3);
    EXPECT_EQ(TOKEN_AND, 4);
    EXPECT_EQ(TOKEN_NOT, 5);
    EXPECT_EQ(TOKEN_WORD, 6);
}

TEST(SearchQuery, NextTokenReadsOneTokenAndAdvances) {
    const std::string query = "  a+b||c!d &&'x \"y' \"open";
    std::size_t cursor = 0;
    std::string text;
    struct Step {
        TokenKind kind;
        std::string text;
        std::size_t cursor;
    };
    // Each cursor is the position just after the token. "a+b" spans 2 to 5, since "+" inside a
    // word belongs to it, whereas "!" ends the word c. The quoted word ends at its own kind of
    // quote, and an unclosed quote runs to the end of the query. Reading at the end gives
    // TOKEN_END again and again without moving.
    const std::vector<Step> steps = {
        {TOKEN_WORD, "a+b", 5},        {TOKEN_OR, "", 7},
        {TOKEN_WORD, "c", 8},          {TOKEN_NOT, "", 9},
        {TOKEN_WORD, "d", 10},         {TOKEN_AND, "", 13},
        {TOKEN_WORD, "x \"y", 19},     {TOKEN_WORD, "open", query.size()},
        {TOKEN_END, "", query.size()}, {TOKEN_END, "", query.size()},
    };
    for (const Step& step : steps) {
        // Operators and the end have to clear the text; a value left over from the step before
        // would show up as "stale".
        text = "stale";
        EXPECT_EQ(SearchQuery::NextToken(query, cursor, text), step.kind) << step.text;
        EXPECT_EQ(text, step.text);
        EXPECT_EQ(cursor, step.cursor) << step.text;
    }
}

struct PostfixCase {
    const char* query;
    const char* postfix;
};

// In "a | b c" the words side by side get an AND, which binds tighter than OR, so OR comes last. A
// word before an opening bracket gets no AND: "a (b | c)" leaves the group's value and a as two
// separate results, and a comes out after the group. After a closing bracket the AND is there, as
// "(a | b) c" shows.
TEST(SearchQuery, ParseGivesPostfix) {
    const PostfixCase cases[] = {
        {"кровля 2.01", "[кровля] [2.01] AND"},
        {"КроВЛЯ 2.01-85", "[кровля] [2.01-85] AND"},
        {"a | b c", "[a] [b] [c] AND OR"},
        {"-a b", "[a] NOT [b] AND"},
        {"a -b", "[a] [b] NOT AND"},
        {"a-b", "[a-b]"},
        {"a+b", "[a+b]"},
        {"a!b", "[a] [b] NOT AND"},
        {"--a", "[a]"},
        {"---a", "[a] NOT"},
        {"(a | b) c", "[a] [b] OR [c] AND"},
        {"a (b | c)", "[b] [c] OR [a]"},
        {"a -(b c)", "[a] [b] [c] AND NOT AND"},
        {"a || b", "[a] [b] OR"},
        {"a && b + c", "[a] [b] AND [c] AND"},
        {"a | b | c", "[a] [b] OR [c] OR"},
        {"a b | c d", "[a] [b] AND [c] [d] AND OR"},
        {"\"a b\" c", "[a b] [c] AND"},
        {"'a \"b' c", "[a \"b] [c] AND"},
        {"\"abc def", "[abc def]"},
        {"\"\"", "[]"},
        {"(a b", "[a] [b] AND"},
        {"a ) b", "[a] ) [b] AND"},
        {"(((", ""},
        {"+++", ""},
        {"()", ""},
        {")))", ") ) )"},
        // Operators without an operand are dropped.
        {"a -", "[a]"},
        {"a |", "[a]"},
        {"| a", "[a]"},
        {"a | b &", "[a] [b] OR"},
        {"a - | b", "[a] [b] OR"},
        {"a & | b", "[a] [b] OR"},
        {"(| a)", "[a]"},
        {"a | ()", "[a]"},
        {"-()", ""},
        {"---", ""},
        {"a ) | b", "[a] ) [b] OR"},
        // An operator finds its operands in its own group only.
        {"x & (| a)", "[x] [a] AND"},
        {"(a)(| b)", "[a] [b]"},
        // A leading operator that the rules give two operands keeps them, as it does inside
        // a group.
        {"|b(a)", "[a] [b] OR"},
        {"(| b (a))", "[a] [b] OR"},
        // Every word reaches the postfix: a group left open ends with the query.
        {"a&b|&&(c", "[a] [b] AND [c] AND"},
        {"a b (c", "[a] [c] [b] AND"},
        {"a (b", "[b] [a]"},
        {"a | (b | (c", "[a] [b] [c] OR OR"},
    };
    for (const PostfixCase& c : cases) {
        EXPECT_EQ(Render(ParseUtf8(c.query).postfix), c.postfix) << c.query;
    }
}

TEST(SearchQuery, ParseRejectsOnlyTheEmptyQuery) {
    SearchQuery q;
    // A leftover token proves that Parse clears the postfix even when it returns false. A query of
    // one space also gives an empty postfix, but counts as parsed.
    q.postfix.push_back(Token{TOKEN_WORD, "old"});
    EXPECT_FALSE(q.Parse(""));
    EXPECT_TRUE(q.postfix.empty());
    EXPECT_TRUE(q.Parse(" "));
    EXPECT_TRUE(q.postfix.empty());
    EXPECT_TRUE(q.Parse("))"));
}

struct MatchCase {
    const char* query;
    const char* text;
    bool matches;
};

// A word matches anywhere in the text, also inside a longer word. Values left over without an
// operator must all hold: "a (b | c)" matches "ac" but not "bc". An empty postfix matches every
// text, as "(((" and "+++" show, while ")))" matches none here.
TEST(SearchQuery, MatchesEvaluatesThePostfix) {
    const MatchCase cases[] = {
        {"кровля 2.01", "кровля по снип 2.01.01", true},
        {"кровля 2.01", "кровля", false},
        {"a | b c", "a", true},
        {"a | b c", "b c", true},
        {"a | b c", "b", false},
        {"-a b", "b", true},
        {"-a b", "ab", false},
        {"a -b", "a", true},
        {"a -b", "a b", false},
        {"a!b", "ab", false},
        {"--a", "a", true},
        {"(a | b) c", "bc", true},
        {"(a | b) c", "ab", false},
        {"a (b | c)", "ac", true},
        {"a (b | c)", "bc", false},
        {"a -(b c)", "ab", true},
        {"a -(b c)", "abc", false},
        {"\"a b\" c", "a b c", true},
        {"\"a b\" c", "ab c", false},
        {"a ) b", "a b", true},
        {"a ) b", "a", false},
        {"a b", "ab", true},  // each word on its own
        {"норм", "нормативный", true},
        {"КроВЛЯ", "кровля", true},
        {"ёлка", "елка", true},  // ё and е are one letter to a search
        {"елка", "ЁЛКА", true},
        {"ЁМКОСТЬ", "Емкость", true},
        {"\"abc def", "x abc defg", true},
        {"\"\"", "", true},
        {"(((", "", true},
        {"+++", "anything", true},
        {")))", "anything", false},
        // Missing operands are ignored.
        {"a -", "a", true},
        {"a -", "b", false},
        {"a |", "a", true},
        {"| a", "b", false},
        {"& a", "a", true},
        {"---", "anything", true},
        {"a - -", "a", true},
        {"a &", "a", true},
        {"|", "anything", true},
        {") | a", "a", true},
        {"-) a", "a", true},
        {"a&b|&&(c", "a b c", true},
        {"a&b|&&(c", "a c", false},
        {"|b(a)", "a", true},
        {"|b(a)", "b", true},
        {"|b(a)", "c", false},
        {"a (b", "b", false},
        {"x & (| a)", "a", false},
    };
    for (const MatchCase& c : cases) {
        const SearchQuery q = ParseUtf8(c.query);
        // The text is folded with ё taken as е, but ParseUtf8 only lowers the query's case. The
        // query's own ё therefore has to be folded within SearchQuery, or "ёлка" would not find
        // "елка".
        const std::string text = ToSearchFoldedCp1251(Utf8ToCp1251(c.text));
        EXPECT_EQ(q.Matches(text), c.matches) << c.query << " / " << c.text;
    }
}

TEST(SearchQuery, StackGrowsBeyondSixteenValues) {
    // Forty groups side by side keep forty values pending; all of them must hold.
    std::string query;
    std::string text;
    // For each letter from a to t the query gains two groups, such as (a)(aa), and the text gains
    // "aa ". No AND joins groups side by side, so the postfix is forty bare words.
    for (char c = 'a'; c < 'a' + 20; ++c) {
        query += std::string("(") + c + ")(" + c + c + ")";
        text += std::string(1, c) + c + ' ';
    }
    SearchQuery q;
    q.Parse(query);
    ASSERT_EQ(q.postfix.size(), 40u);
    EXPECT_TRUE(q.Matches(text));
    // Leaves a single t in the text: (t) still holds and only (tt) fails, so one false value among
    // forty has to decide the result.
    text.erase(text.find("tt"), 1);  // one group fails
    EXPECT_FALSE(q.Matches(text));

    // Hundreds of NOTs and ORs on a shallow stack stay inside it.
    SearchQuery ops;
    // Filled directly, since Parse would cancel pairs of NOT. The list becomes 10 ORs, the word,
    // 140 ORs, 200 NOTs and 150 ORs. No OR ever has two operands, and the even number of NOTs
    // leaves the word's value as it was.
    ops.postfix.assign(300, Token{TOKEN_OR, {}});
    ops.postfix.insert(ops.postfix.begin() + 150, 200, Token{TOKEN_NOT, {}});
    ops.postfix.insert(ops.postfix.begin() + 10, Token{TOKEN_WORD, "x"});
    EXPECT_TRUE(ops.Matches("x"));
    EXPECT_FALSE(ops.Matches("y"));
}

// The reduce step exactly as stated: rules at (j, j + 1), back to j = 0 after every
// removal. Reduce keeps a stack instead; both must agree on every list.
std::vector<Token> LiteralReduce(std::vector<Token> list) {
    std::vector<Token> postfix;
    // With START a OR b END, a leaves first, because an operator after it does not hold it back.
    // OR then waits for b, b leaves at END, OR follows, and START END vanish: a b OR.
    std::size_t j = 0;
    while (j + 1 < list.size()) {
        const int c = list[j].kind;
        const int d = list[j + 1].kind;
        // Taken anew in each round, since erase invalidates iterators into the list.
        const auto at = list.begin() + static_cast<long>(j);
        // These pairs vanish without reaching the postfix: an emptied group, the two ends of the
        // list, and a double NOT.
        if ((c == TOKEN_OPEN && d == TOKEN_CLOSE) || (c == TOKEN_START && d == TOKEN_END) ||
            (c == TOKEN_NOT && d == TOKEN_NOT)) {
            list.erase(at, at + 2);
            j = 0;
        } else if (c == TOKEN_START || c == TOKEN_OPEN || d == TOKEN_OPEN || d == TOKEN_WORD ||
                   (c >= TOKEN_OR && c <= TOKEN_NOT && c < d)) {
            // The left token has to wait: it is a bracket or the start, or something that binds
            // tighter or opens a group follows it.
            ++j;
        } else {
            // Equal operators are not c < d, so the left one leaves first: a | b | c gives a b OR
            // c OR. A closing bracket without a partner can leave here too and so reach the
            // postfix.
            postfix.push_back(list[j]);
            list.erase(at);
            j = 0;
        }
    }
    // Whatever is still in the list is dropped. For START a OPEN b END only b comes out, since
    // OPEN before END just moves j on to the end of the list.
    return postfix;
}

TEST(SearchQuery, ReduceAgreesWithTheStepByStepRules) {
    const TokenKind kinds[] = {TOKEN_OPEN, TOKEN_CLOSE, TOKEN_OR, TOKEN_AND, TOKEN_NOT, TOKEN_WORD};
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int n = 0; n < 20000; ++n) {
        std::vector<Token> list{{TOKEN_START, {}}};
        const std::size_t length = random() % 16;
        for (std::size_t i = 0; i < length; ++i) {
            const TokenKind kind = kinds[random() % 6];
            // A word is named after its position, 'a' to 'o', so no two words in a list are alike
            // and any swap shows in the rendered text.
            list.push_back({kind, kind == TOKEN_WORD ? std::string(1, char('a' + i)) : ""});
        }
        list.push_back({TOKEN_END, {}});
        ASSERT_EQ(Render(SearchQuery::Reduce(list)), Render(LiteralReduce(list))) << Render(list);
    }
}

}  // namespace
}  // namespace nemra
