#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "index/IndexSchema.h"
#include "index/IndexStem.h"
#include "index/TextQuery.h"
#include "index/TextWords.h"

namespace nemra {
namespace {

// The words TextWords reads, stemmed as the index stems them.
std::vector<std::string> StemmedWords(const std::string& text) {
    Xapian::Stem stem(new IndexStem(index_schema::kStemLanguage));
    std::vector<std::string> terms;
    TextWords words(text);
    while (words.Next())
        terms.push_back("Z" + stem(words.Word()));
    return terms;
}

// The marks of a document's text are found by reading its words again: they must be the words
// the index made its terms of, one for one and in order, or a phrase would be marked where the
// index did not find it (or not where it did).
TEST(TextWords, ReadsTheWordsTheIndexHolds) {
    const std::string cases[] = {
        "Строительные нормы и правила",
        "СНиП 2.01.07-85* «Нагрузки и воздействия»",
        "don't stop AT&T; O'Reilly’s book",
        "1,5 м; 2.5 т; 3;4 шт.; 1/2",
        "U.S.A. and U.K. or M&S, A.B1 x.Y.",
        "c++ c# f#x a+++ b++++ C++.",
        "ещё ЁЛКА ёлка",
        "snake_case_word and word_",
        "zero\u200Bwidth join\u200Ded",
        "half-word co-op e-mail",
        "tab\tnew\nline\r\nend",
        std::string(70, 'a') + " short " + std::string(64, 'b') + " end",
        "\xC0\xC1 latin-1 bytes \xFF",
        "греч. αβγ, ไทย, 中文 mixed",
        "end with dot.",
        "'quoted' &amp; ...a..b..",
        "",
    };
    for (const std::string& text : cases)
        EXPECT_EQ(StemmedWords(text), TextTerms(text)) << text;
}

// Texts made at random of the characters the rules turn on agree as well.
TEST(TextWords, AgreesWithTheIndexOnMixedTexts) {
    const char* const pieces[] = {"a", "Б", "Z",  "1",    "7",    ".", ",",  ";", "'",
                                  "&", "+", "#",  "_",    "-",    " ", "\n", "’", "\u200B",
                                  "ё", "Ё", "A.", "\xC3", "\xFF", "·", "٣",  "é"};
    std::uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = 1 + round % 24;
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % std::size(pieces)];
        }
        ASSERT_EQ(StemmedWords(text), TextTerms(text)) << text;
    }
}

TEST(TextWords, GivesEachWordsBytes) {
    struct Case {
        std::string text;
        std::vector<std::string> spans;  // text[Begin, End) of each word
    };
    const Case cases[] = {
        {"Нормы, правила.", {"Нормы", "правила"}},
        {"U.S.A. today", {"U.S.A", "today"}},
        {"c++ and C#!", {"c++", "and", "C#"}},
        {"2.01.07-85*", {"2.01.07", "85"}},
        {"don’t", {"don’t"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> spans;
        TextWords words(c.text);
        while (words.Next()) {
            ASSERT_LE(words.Begin(), words.End());
            spans.push_back(c.text.substr(words.Begin(), words.End() - words.Begin()));
        }
        EXPECT_EQ(spans, c.spans) << c.text;
    }
}

}  // namespace
}  // namespace nemra
