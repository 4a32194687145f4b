/*
 * Checks how text broken into lines at a hyphen is put together again. Each row gives a text and
 * what JoinLineEndHyphens must return for it, and one parameterized test compares the two exactly.
 * The rows cover breaks that are joined, breaks that stay, and pairs settled by how the same text
 * spells them elsewhere.
 */
#include <gtest/gtest.h>

#include <string>

#include "index/extract/LineEndHyphens.h"

namespace nemra {
namespace {

struct HyphenCase {
    const char* name;
    const char* text;
    // Equal to the text in the rows where nothing may be joined; the line break must then survive
    // as well as the hyphen.
    const char* joined;
};

class LineEndHyphens : public ::testing::TestWithParam<HyphenCase> {};

TEST_P(LineEndHyphens, JoinWhatTheMarginBroke) {
    EXPECT_EQ(JoinLineEndHyphens(GetParam().text), GetParam().joined);
}

// A join removes the hyphen, the line break and the blanks around it. "co-\nop, co-op and coop"
// becomes "coop, co-op and coop" because the joined form occurs too, while "apt-\nget" stays when
// the text has only "apt-get".
INSTANTIATE_TEST_SUITE_P(
    Pdf, LineEndHyphens,
    ::testing::Values(
        HyphenCase{"RussianWord", "дистри-\nбутив Debian", "дистрибутив Debian"},
        HyphenCase{"LatinWord", "Zero-\nconf and for-\nwarding", "Zeroconf and forwarding"},
        HyphenCase{"BlanksAroundTheBreak", "взаимо- \n   действовать", "взаимодействовать"},
        HyphenCase{"SoftHyphen", "горизон\xC2\xAD\nтальном", "горизонтальном"},
        HyphenCase{"UnicodeHyphen", "горизон\xE2\x80\x90\nтальном", "горизонтальном"},
        HyphenCase{"SeveralOnALine", "a дис-\nтрибутив, ком-\nпакт", "a дистрибутив, компакт"},
        // What the margin did not break stays as written.
        HyphenCase{"CapitalAfter", "Debian-\nBased", "Debian-\nBased"},
        HyphenCase{"DigitAfter", "UTF-\n32", "UTF-\n32"},
        HyphenCase{"DigitInTheWord", "MD5-\nсумма, kfreebsd-\namd64",
                   "MD5-\nсумма, kfreebsd-\namd64"},
        HyphenCase{"OneLetterBefore", "d-\nбудут", "d-\nбудут"},
        HyphenCase{"ScriptsDiffer", "WFX-\nплагины", "WFX-\nплагины"},
        HyphenCase{"NotAtTheEndOfTheLine", "apt-get\nupdate", "apt-get\nupdate"},
        HyphenCase{"DashBetweenWords", "слово -\nслово", "слово -\nслово"},
        HyphenCase{"NothingAfter", "конец-\n", "конец-\n"},
        // The document's own spelling decides a pair it writes with a hyphen.
        HyphenCase{"WrittenWithAHyphenElsewhere", "run apt-\nget, then apt-get again",
                   "run apt-\nget, then apt-get again"},
        HyphenCase{"WrittenBothWays", "co-\nop, co-op and coop", "coop, co-op and coop"},
        HyphenCase{"CaseIgnored", "Apt-\nget; APT-GET", "Apt-\nget; APT-GET"},
        HyphenCase{"NoLines", "one-two", "one-two"}),
    [](const ::testing::TestParamInfo<HyphenCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace nemra
