#include <gtest/gtest.h>

#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

TEST(CaseFolding, FoldsLatinAndCyrillicOnly) {
    EXPECT_EQ(ToLowerCp1251(Utf8ToCp1251("КроВЛЯ ABC xyz 2.01-85")),
              Utf8ToCp1251("кровля abc xyz 2.01-85"));
    // Ё folds to ё, never to е.
    EXPECT_EQ(ToLowerCp1251(Utf8ToCp1251("Ё")), Utf8ToCp1251("ё"));
    EXPECT_FALSE(EqualsNoCase(Utf8ToCp1251("ё"), Utf8ToCp1251("е")));
    // Punctuation and digits stay.
    EXPECT_EQ(LowerCp1251('['), '[');
    EXPECT_EQ(LowerCp1251('@'), '@');
}

TEST(CaseFolding, EveryCapitalOfTheCodePageHasItsSmallLetter) {
    // Each pair: capital, small, as the code page defines them.
    const char* pairs[][2] = {{"Ђ", "ђ"}, {"Ѓ", "ѓ"}, {"Љ", "љ"}, {"Њ", "њ"}, {"Ќ", "ќ"},
                              {"Ћ", "ћ"}, {"Џ", "џ"}, {"Ў", "ў"}, {"Ј", "ј"}, {"Ґ", "ґ"},
                              {"Ё", "ё"}, {"Є", "є"}, {"Ї", "ї"}, {"І", "і"}, {"Ѕ", "ѕ"}};
    for (const auto& p : pairs) {
        EXPECT_EQ(ToLowerCp1251(Utf8ToCp1251(p[0])), Utf8ToCp1251(p[1])) << p[0];
        EXPECT_EQ(ToLowerCp1251(Utf8ToCp1251(p[1])), Utf8ToCp1251(p[1])) << p[1];
    }
}

TEST(NameOrder, IsUnsignedByteOrder) {
    std::vector<std::string> names = {Utf8ToCp1251("Б"), "b", "a", "A", "ab",
                                      Utf8ToCp1251("ё"), "1"};
    std::sort(names.begin(), names.end(), NameLess);
    const std::vector<std::string> expected = {
        "1", "A", "a", "ab", "b", Utf8ToCp1251("ё"), Utf8ToCp1251("Б")};
    EXPECT_EQ(names, expected);
}

TEST(Encoding, RoundTripsEveryDefinedByte) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        bool exact = false;
        const std::string back = Utf8ToCp1251(Cp1251ToUtf8(one), &exact);
        if (b == 0x98) {  // the one byte code page 1251 leaves undefined
            EXPECT_EQ(back, "?");
        } else {
            EXPECT_TRUE(exact) << b;
            EXPECT_EQ(back, one) << b;
        }
    }
}

TEST(Encoding, UnmappableAndInvalidBecomeQuestionMarks) {
    bool exact = true;
    EXPECT_EQ(Utf8ToCp1251("a\xE6\x97\xA5"
                           "b",
                           &exact),
              "a?b");  // a CJK character
    EXPECT_FALSE(exact);
    EXPECT_EQ(Utf8ToCp1251("a\xFF"
                           "b\xC3",
                           &exact),
              "a?b?");  // broken UTF-8
    EXPECT_FALSE(exact);
    EXPECT_EQ(Cp1251ToCp866(Utf8ToCp1251("Привет €"), &exact), Utf8ToCp866("Привет ?"));
    EXPECT_FALSE(exact);
    EXPECT_EQ(Cp866ToUtf8(Cp1251ToCp866(Utf8ToCp1251("Нормы ё"))), "Нормы ё");
}

}  // namespace
}  // namespace nemra
