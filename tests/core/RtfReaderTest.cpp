/*
 * Feeds small RTF documents to RtfReader and compares the plain UTF-8 text that comes out. A
 * ByteStream supplies the bytes, the reader interprets them, and a TextSink with an upper bound in
 * bytes collects the result. Most documents sit in one table of parameters that runs through a
 * single test body. Two separate tests cover very deep nesting and the moment when the sink runs
 * full.
 */
#include <gtest/gtest.h>

#include <string>

#include "index/extract/ByteStream.h"
#include "index/extract/RtfReader.h"
#include "index/extract/TextSink.h"

namespace nemra {
namespace {

// Builds a fresh stream, sink and reader for each call, so no state passes from one document to
// the next. The default bound of 1 << 20 bytes (1048576) is far above what the documents here
// produce, so a shortened result means the reader dropped text, not that the sink was full.
std::string RtfText(const std::string& rtf, std::size_t maxBytes = 1 << 20) {
    ByteStream in(rtf);
    TextSink sink(maxBytes);
    RtfReader(in, sink).Read();
    return sink.Take();
}

// One row of the table. The name becomes part of the test's name, so it has to be unique in the
// table and made of characters googletest accepts there. The text is the expected UTF-8.
struct RtfCase {
    const char* name;
    std::string rtf;
    std::string text;
};

// Code page 1251 bytes of "снег" and "Кровля", as RTF escapes.
const std::string kSneg = "\\'f1\\'ed\\'e5\\'e3";
// Six letters: 24 bytes as escapes, twelve bytes as UTF-8. The test of the sink's bound counts on
// two bytes a letter.
const std::string kKrovlya = "\\'ca\\'f0\\'ee\\'e2\\'eb\\'ff";

// Has no members of its own; it only gives the table's rows a suite to run under.
class RtfReaderCases : public ::testing::TestWithParam<RtfCase> {};

TEST_P(RtfReaderCases, GivesTheText) {
    EXPECT_EQ(RtfText(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rtf, RtfReaderCases,
    ::testing::Values(
        // Code pages
        RtfCase{"AnsiCodePage", "{\\rtf1\\ansi\\ansicpg1251 " + kSneg + "}", "снег"},
        RtfCase{"Cp1251WithoutAnsiCodePage", "{\\rtf1\\ansi " + kSneg + "}", "снег"},
        RtfCase{"FontCharsetOverridesDocument",
                "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}"
                "{\\f1\\fcharset204 Times Cyr;}}\\f0 \\'e9 {\\f1 " +
                    kSneg + "} \\'e9}",
                "é снег é"},
        RtfCase{"FontTableWithoutGroups",
                "{\\rtf1\\ansicpg1252{\\fonttbl\\f0\\fcharset0 A;\\f1\\fcharset204 B;}\\f1 " +
                    kSneg + "}",
                "снег"},
        RtfCase{"DefaultFontBeforeFontTable",
                "{\\rtf1\\ansicpg1252\\deff1{\\fonttbl{\\f1\\fcharset204 Cyr;}}" + kSneg + "}",
                "снег"},
        RtfCase{"PlainReturnsToDefaultFont",
                "{\\rtf1\\ansicpg1252\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}"
                "\\f0 \\'e9\\plain " +
                    kSneg + "}",
                "éснег"},
        RtfCase{"FontCodePageWord",
                "{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\cpg866 D;}}\\f0 \\'af\\'e0}", "пр"},
        RtfCase{"OemCharsetIs866", "{\\rtf1{\\fonttbl{\\f0\\fcharset255 T;}}\\f0 \\'af\\'e0}",
                "пр"},
        RtfCase{"SymbolAndAsianFontsGiveNoText",
                "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset128 MS "
                "Mincho;}}a{\\f0 \\'b7}{\\f1 \\'82\\'a0}b}",
                "ab"},
        RtfCase{"EightBitBytesInTheText", "{\\rtf1\\ansicpg1251 \xf1\xed\xe5\xe3}", "снег"},
        // Unicode
        RtfCase{"UnicodeWithFallbackPassedOver", "{\\rtf1\\uc1\\u1089?\\u1085\\'3f}", "сн"},
        RtfCase{"UnicodeSkipTwo", "{\\rtf1\\uc2\\u1089\\'f1\\'f1\\u1085 abc}", "снc"},
        RtfCase{"UnicodeSkipZero", "{\\rtf1\\uc0\\u1089\\u1085}", "сн"},
        RtfCase{"UnicodeSkipIsKeptPerGroup", "{\\rtf1{\\uc0\\u1089}\\u1085?}", "сн"},
        RtfCase{"FallbackEndsAtGroupEnd", "{\\rtf1\\uc3{\\u1089}ab}", "сab"},
        RtfCase{"FallbackCountsControlWord", "{\\rtf1\\u1089\\'e9x\\u1085\\b y}", "сxнy"},
        RtfCase{"NegativeUnicode", "{\\rtf1\\u-4064?}", "\xEF\x80\xA0"},
        RtfCase{"SurrogatePair", "{\\rtf1\\uc1\\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
        RtfCase{"LoneSurrogateDropped", "{\\rtf1\\u-10179?a\\u-8704?b}", "ab"},
        RtfCase{"ParameterOutOfRangeIgnored", "{\\rtf1\\u99999999999999?a}", "a"},
        // Skipped destinations
        RtfCase{"StarDestination", "{\\rtf1 a{\\*\\generator Writer " + kSneg + ";}b}", "ab"},
        RtfCase{"FootnoteIsText", "{\\rtf1 a{\\footnote b}{\\*\\footnote c}d}", "abcd"},
        RtfCase{"StarBeforeTextOrGroupSkips", "{\\rtf1 a{\\*{b}c}{\\*d}e}", "ae"},
        RtfCase{"ListNumbersSkipped", "{\\rtf1{\\listtext 1.\\tab}a{\\pntext b}c}", "ac"},
        RtfCase{"UnknownStarDestinationWithGroups", "{\\rtf1 a{\\*\\zz {x}{y{z}}w}b}", "ab"},
        RtfCase{"Tables",
                "{\\rtf1{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red0\\green0\\blue0;}"
                "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}text}",
                "text"},
        RtfCase{"PictureHex", "{\\rtf1 a{\\pict\\wmetafile8 0102ff7b}b}", "ab"},
        RtfCase{"ObjectWithData",
                "{\\rtf1 a{\\object\\objemb{\\*\\objclass Eq}{\\objdata 0105}{\\result x}}b}",
                "ab"},
        RtfCase{"FieldInstructionSkippedResultKept",
                "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        RtfCase{"StarredFieldResultKept",
                "{\\rtf1 a {\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\*\\fldrslt {link}}} b}",
                "a link b"},
        RtfCase{"TextBoxOfAShapeKept",
                "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 202}}"
                "{\\shptxt box\\par}}}b}",
                "abox\nb"},
        RtfCase{"ShapeResultSkipped",
                "{\\rtf1{\\shp{\\*\\shpinst{\\shptxt box}}{\\shprslt{\\*\\do{\\dptxbxtext box}}"
                "old}}}",
                "box"},
        RtfCase{"HeadersAndFootersEndTheirLines",
                "{\\rtf1{\\header Code}{\\footerl Title}Body{\\*\\header hidden}}",
                "Code\nTitle\nBody"},
        RtfCase{"BinaryDataWithBraces", "{\\rtf1 a{\\pict\\bin4 }{\\\\}b}", "ab"},
        RtfCase{"BinaryDataInText", "{\\rtf1 a\\bin3 {{{b}", "ab"},
        RtfCase{"BinaryPassesOverTheFallback", "{\\rtf1\\u1089\\bin2 xyz}", "сz"},
        // Symbols and breaks
        RtfCase{"EscapedCharacters", "{\\rtf1 \\\\ \\{ \\}}", "\\ { }"},
        RtfCase{"Breaks", "{\\rtf1 a\\par b\\line c\\tab d\\cell e\\row f\\page g\\sect h}",
                "a\nb\nc\td\te\nf\ng\nh"},
        RtfCase{"BackslashNewlineIsAParagraph", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc"},
        RtfCase{"RawLineEndsIgnored", "{\\rtf1 a\r\nb\nc}", "abc"},
        RtfCase{"NamedCharacters",
                "{\\rtf1\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}",
                "—–‘’“”•"},
        RtfCase{"HyphensAndSpaces", "{\\rtf1 a\\-b\\_c\\~d}",
                "ab-c\xC2\xA0"
                "d"},
        RtfCase{"HyphenRightAfterAControlWord", "{\\rtf1\\b- x}", "- x"},
        RtfCase{"SpaceAfterControlWordIsItsDelimiter", "{\\rtf1\\b  two}", " two"},
        // Structure
        RtfCase{"TextAfterTheDocumentIgnored", "{\\rtf1 in}out{more}", "in"},
        RtfCase{"EndOfFileInsideAGroup", "{\\rtf1 a{\\b b", "ab"},
        RtfCase{"StrayClosingBracesBeforeTheStart", "}}{\\rtf1 a}", "a"},
        RtfCase{"HexWithoutDigits", "{\\rtf1\\ansicpg1251 a\\'zb\\'e}", "azb"},
        RtfCase{"ControlCharactersDropped", "{\\rtf1 a\x01\\'07\\'00b}", "ab"},
        RtfCase{"LongControlWord", "{\\rtf1 a\\" + std::string(100, 'x') + "par b}", "ab"}),
    [](const ::testing::TestParamInfo<RtfCase>& row) { return std::string(row.param.name); });

// Group depth comes from the document, so it can be far greater than the number of levels whose
// state is kept. The reader still has to count every brace, or it would take the wrong one for the
// end of the document.
TEST(RtfReader, DeepNestingKeepsTheLastStateAndCosts) {
    // The braces balance, so " ok" is read back in the outermost group. Its space is text, while
    // the one after \ansicpg1251 only ends that control word.
    const std::string deep = std::string(100000, '{') + kKrovlya + std::string(100000, '}');
    EXPECT_EQ(RtfText("{\\rtf1\\ansicpg1251 " + deep + " ok}"), "Кровля ok");
    // A skipped destination deep below the kept levels is still skipped, and what follows
    // its end is text again.
    const std::string skipped = std::string(300, '{') + "{\\*\\x " + std::string(500, '{') +
                                "hidden" + std::string(500, '}') + "}" + "shown" +
                                std::string(300, '}');
    // The starred group opens inside 301 others and holds 500 more. Its own closing brace has to
    // end the skipping, neither an earlier nor a later one, for "hidden" to vanish and "shown" to
    // appear while 300 inner groups are still open.
    EXPECT_EQ(RtfText("{\\rtf1 " + skipped + "}"), "shown");
}

// Uses its own sink instead of RtfText, because Full() has to be asked after reading.
TEST(RtfReader, StopsAtTheBoundOnACharacter) {
    TextSink sink(7);
    const std::string rtf = "{\\rtf1\\ansicpg1251 ab" + kKrovlya + "}";
    ByteStream in(rtf);
    RtfReader(in, sink).Read();
    // The sink counts as full with six of its seven bytes used: "ab" takes two and each Cyrillic
    // letter two more. The next letter does not fit whole, and half of it would be broken UTF-8.
    EXPECT_TRUE(sink.Full());
    EXPECT_EQ(sink.Text(), "abКр");  // "о" would be the eighth byte
}

}  // namespace
}  // namespace nemra
