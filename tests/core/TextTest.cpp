/*
 * Checks the text helpers the other code builds on: case folding and name order on code page 1251
 * bytes, conversion between UTF-8 and code pages 1251 and 866, and the escaping that makes a
 * string printable. Literals are written in UTF-8 and converted first where a function expects
 * code page bytes.
 */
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
    // "@" and "[" are the neighbours of "A" and "Z" in ASCII, so a range one too wide would change
    // them.
    EXPECT_EQ(LowerCp1251('@'), '@');
}

TEST(CaseFolding, SearchFoldingTakesYoAsYe) {
    EXPECT_EQ(ToSearchFoldedCp1251(Utf8ToCp1251("Ёмкость ЕЩЁ ёлки Кровля")),
              Utf8ToCp1251("емкость еще елки кровля"));
    // Apart from Ё (0xA8) and ё (0xB8) the two foldings must agree on every byte. The counter is
    // an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        if (c != 0xA8 && c != 0xB8) {
            EXPECT_EQ(SearchFoldCp1251(c), LowerCp1251(c)) << b;
        }
    }
}

TEST(CaseFolding, EveryCapitalOfTheCodePageHasItsSmallLetter) {
    // Each pair: capital, small, as the code page defines them.
    const char* pairs[][2] = {{"Ђ", "ђ"}, {"Ѓ", "ѓ"}, {"Љ", "љ"}, {"Њ", "њ"}, {"Ќ", "ќ"},
                              {"Ћ", "ћ"}, {"Џ", "џ"}, {"Ў", "ў"}, {"Ј", "ј"}, {"Ґ", "ґ"},
                              {"Ё", "ё"}, {"Є", "є"}, {"Ї", "ї"}, {"І", "і"}, {"Ѕ", "ѕ"}};
    for (const auto& p : pairs) {
        EXPECT_EQ(ToLowerCp1251(Utf8ToCp1251(p[0])), Utf8ToCp1251(p[1])) << p[0];
        // A small letter has to fold to itself, or folding twice would give another result than
        // folding once.
        EXPECT_EQ(ToLowerCp1251(Utf8ToCp1251(p[1])), Utf8ToCp1251(p[1])) << p[1];
    }
}

TEST(NameOrder, IsUnsignedByteOrder) {
    std::vector<std::string> names = {Utf8ToCp1251("Б"), "b", "a", "A", "ab",
                                      Utf8ToCp1251("ё"), "1"};
    // Case counts here, unlike in the file list: "A" (0x41) comes before "a" (0x61). Compared as
    // signed chars, ё (0xB8) and Б (0xC1) would be negative and come before "1".
    std::sort(names.begin(), names.end(), NameLess);
    const std::vector<std::string> expected = {
        "1", "A", "a", "ab", "b", Utf8ToCp1251("ё"), Utf8ToCp1251("Б")};
    EXPECT_EQ(names, expected);
}

TEST(Encoding, RoundTripsEveryDefinedByte) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        // Starts false, so the conversion itself has to report success.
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
    // The literal is split because a "b" right after \xA5 would be read as another hex digit. The
    // three bytes of the one character give a single question mark.
    EXPECT_EQ(Utf8ToCp1251("a\xE6\x97\xA5"
                           "b",
                           &exact),
              "a?b");  // a CJK character
    EXPECT_FALSE(exact);
    // Here each broken byte gives its own mark: \xFF, which never occurs in UTF-8, and \xC3, whose
    // second byte is missing.
    EXPECT_EQ(Utf8ToCp1251("a\xFF"
                           "b\xC3",
                           &exact),
              "a?b?");  // broken UTF-8
    EXPECT_FALSE(exact);
    // Code page 1251 has the euro sign but 866 does not, so the loss happens in this second step.
    EXPECT_EQ(Cp1251ToCp866(Utf8ToCp1251("Привет €"), &exact), Utf8ToCp866("Привет ?"));
    EXPECT_FALSE(exact);
    EXPECT_EQ(Cp866ToUtf8(Cp1251ToCp866(Utf8ToCp1251("Нормы ё"))), "Нормы ё");
}

TEST(PrintableText, ShowsControlsAndBrokenUtf8AsEscapes) {
    using namespace std::string_literals;
    struct Case {
        const char* label;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text stays", "Нормы/СНиП 2.01 a\\b ~", "Нормы/СНиП 2.01 a\\b ~"},
        {"four-byte and last code points stay", "\xF0\x9F\x93\x84 \xF4\x8F\xBF\xBF",
         "\xF0\x9F\x93\x84 \xF4\x8F\xBF\xBF"},
        {"no-break space is no control", "a\xC2\xA0z", "a\xC2\xA0z"},
        {"title-setting sequence", "x\033]0;PWNED\007", "x\\x1b]0;PWNED\\x07"},
        {"line ends and tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"NUL and DEL", "a\0b\x7F"s, "a\\x00b\\x7f"},
        {"C1 controls: NEL and the one-byte CSI",
         "\xC2\x85\xC2\x9B"
         "31m",
         "\\u0085\\u009b31m"},
        {"overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
        {"overlong three-byte slash", "\xE0\x80\xAF", "\\xe0\\x80\\xaf"},
        {"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"code page 1251 bytes", "\xCD\xEE\xF0\xEC\xFB", "\\xcd\\xee\\xf0\\xec\\xfb"},
        {"cut short at the end", "ab\xE2\x82", "ab\\xe2\\x82"},
        {"stray continuation, then text", "\x80Ж", "\\x80Ж"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrintableText(c.in), c.out) << c.label;
    }
}

}  // namespace
}  // namespace nemra
