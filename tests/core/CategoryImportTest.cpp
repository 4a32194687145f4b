/*
 * Feeds ReadCategoryFile small category files held in memory and checks the three parts of its
 * result: the accepted flag, the table of numbered lines and the first suspicious line. Input
 * bytes are in code page 866 and expected texts in 1251, so the two helpers convert the same UTF-8
 * literal to either side. A table of cases covers the rules for single lines; the later tests
 * cover refusal of a whole file and the splitting of overlong lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/CategoryImport.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::string Dos(const char* utf8) {
    return Utf8ToCp866(utf8);
}
std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

TEST(CategoryImport, Lines) {
    struct Case {
        const char* label;
        std::string file;  // code page 866 bytes
        CategoryTable table;
        // Doubles as the expected verdict: the loop below takes an empty string to mean that the
        // file is accepted.
        std::string suspicious;  // 1251; empty when accepted
    };
    // Pure ASCII rows need no conversion, as both code pages share those bytes. The NUL row passes
    // its length, 10, because a plain literal would end at the NUL.
    const std::vector<Case> cases = {
        {"blanks, number and Cyrillic text", Dos("  12 Кровли\r\n"), {{12, W("  12 Кровли")}}, ""},
        {"a lone digit", "7", {{7, "7"}}, ""},
        {"comment", "; note\r\n5 a\r\n", {{5, "5 a"}}, ""},
        {"blanks before the semicolon", "5 a\r\n  ; note\r\n", {}, "  ; note"},
        {"minus sign", "-3 a\r\n", {}, "-3 a"},
        {"tab before the number", "\t3 a\r\n", {}, "\t3 a"},
        {"same number twice", "5 a\r\n5 b\r\n", {{5, "5 a"}, {5, "5 b"}}, ""},
        {"trailing blanks and no final line end",
         "1 a  \r\n2 b \r \n3 c   ",
         {{1, "1 a"}, {2, "2 b"}, {3, "3 c"}},
         ""},
        {"empty lines and only comments", "\r\n   \r\n;x\r\n", {}, ""},
        {"empty file", "", {}, ""},
        {"Ctrl+Z ends the file", "1 a\r\n\x1Ajunk\r\n", {{1, "1 a"}}, ""},
        {"LF alone ends a line too", "1 a\n2 b\n", {{1, "1 a"}, {2, "2 b"}}, ""},
        {"CR alone stays inside the line", "1 a\rb\r\n", {{1, "1 a\rb"}}, ""},
        {"NUL ends the line's text", std::string("1 a\0junk\r\n", 10), {{1, "1 a"}}, ""},
        {"number overflow saturates", "99999999999 big", {{2147483647, "99999999999 big"}}, ""},
        {"number up to the first non-digit", "12a x", {{12, "12a x"}}, ""},
    };
    for (const auto& c : cases) {
        const CategoryImport r = ReadCategoryFile(c.file);
        EXPECT_EQ(r.accepted, c.suspicious.empty()) << c.label;
        EXPECT_EQ(r.table, c.table) << c.label;
        EXPECT_EQ(r.suspiciousLine, c.suspicious) << c.label;
    }
}

TEST(CategoryImport, FirstBadLineAfterGoodOnesTakesNothing) {
    std::string file;
    for (int i = 1; i <= 10; ++i)
        file += std::to_string(i) + " ok\r\n";
    file += Dos("Раздел\r\n11 later\r\n");
    const CategoryImport r = ReadCategoryFile(file);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.table.empty());
    EXPECT_EQ(r.suspiciousLine, W("Раздел"));
}

TEST(CategoryImport, LongLinesAreSplitAfter4095Characters) {
    // The first 4095 characters make a line; the rest is read as the next one.
    const std::string good = "1 " + std::string(4093, 'x') + "2 rest\r\n";
    const CategoryImport r = ReadCategoryFile(good);
    // Stops the test here on failure, since the checks below index into the table.
    ASSERT_TRUE(r.accepted);
    ASSERT_EQ(r.table.size(), 2u);
    EXPECT_EQ(r.table[0].text.size(), 4095u);
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(r.table[1], (Category{2, "2 rest"}));
    // Exactly 4095 characters and the line end: the line end alone is an empty line.
    const CategoryImport exact = ReadCategoryFile("1 " + std::string(4093, 'y') + "\r\n3 z");
    ASSERT_TRUE(exact.accepted);
    // Only numbers 1 and 3 give rows; the leftover line end adds none.
    EXPECT_EQ(exact.table.size(), 2u);
    // The rest of a long line must itself start with a number.
    const CategoryImport bad = ReadCategoryFile("1 " + std::string(4094, 'y') + "x\r\n");
    EXPECT_FALSE(bad.accepted);
    // The line has 2 + 4094 + 1 = 4097 characters, so 4095 are taken and "yx" remains.
    EXPECT_EQ(bad.suspiciousLine, "yx");
}

}  // namespace
}  // namespace nemra
