/*
 * Checks that documents of many kinds come out of ExtractText as clean UTF-8 with the right status
 * and reason. Parameterised tests run fixture files, or bytes written into a temporary directory,
 * through the reader and compare the text, whole or by phrases. The bounds on text, on bytes read
 * and on time get tests of their own, as do failures, cancelling, a file swapped under the reader
 * and many threads at once. WordHtmlText and TextSink are also driven directly, since pieces, runs
 * and odd bytes are easier to place there. Small helpers build the zip archives and legacy
 * encodings that the cases need, so those cases rest on no fixture file.
 */
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "catalog/InputFile.h"
#include "index/ExtractText.h"
#include "index/extract/TextSink.h"
#include "index/extract/WordHtmlText.h"
#include "support/TempDir.h"
#include "support/TestPdf.h"
#include "text/Encoding.h"
#include "text/Utf8.h"

namespace nemra {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Ends in a slash and is a std::string, so a bare file name, even a const char* parameter, can be
// appended to it.
const std::string kFixtures = std::string(NEMRA_TEST_DATA_DIR) + "/extract/";

// Text of the document loads.fodt, which every converted fixture holds.
const std::vector<std::string> kLoadsPhrases = {
    "Нагрузки и воздействия",
    "Снеговая нагрузка на покрытие определяется по весу снегового покрова земли.",
    "Огнестойкость конструкций кровли проверяют расчётом; знаки <b> и & остаются текстом.",
    "Район",
    "Вес, кПа",
    "Коэффициент перехода μ",
    "равен 0,7; ещё учитывают ветер.",
    "См. приложение Б.",
};

// Valid UTF-8 with no control characters but line feed and tab.
bool IsCleanText(const std::string& text) {
    // A text that sanitising would alter holds something that is not valid UTF-8, so comparing
    // with the sanitised copy is the whole validity test.
    if (SanitizeUtf8(text) != text)
        return false;
    // Unsigned on purpose: where plain char is signed, the bytes of a Cyrillic letter would be
    // negative, fall below 0x20 and be taken for control characters.
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
    }
    return true;
}

// Runs of white space as one space: a PDF breaks its lines where the page did.
std::string OneSpace(const std::string& text) {
    // Built a character at a time, with a space added only if the last kept character is not one:
    // "a \n\tb" gives "a b". The empty check guards back(), which an empty string does not allow,
    // and lets a leading run come out as one space. Only space, line feed and tab count, so a
    // no-break space stays as it is.
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space)
            out += c;
        else if (out.empty() || out.back() != ' ')
            out += ' ';
    }
    return out;
}

// The parameter is a file name below kFixtures. Later tests on this fixture, the cut-off at the
// bound and the swapped file, run for the same list of files, so a format added to the list gets
// them all.
class ConvertedFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(ConvertedFixture, HoldsTheWholeText) {
    const ExtractedText result = ExtractText(kFixtures + GetParam());
    // Stops here on failure, as every phrase would otherwise be reported missing too and bury the
    // reason.
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    EXPECT_TRUE(IsCleanText(result.text));
    for (const std::string& phrase : kLoadsPhrases)
        EXPECT_THAT(OneSpace(result.text), HasSubstr(phrase));
}

INSTANTIATE_TEST_SUITE_P(Extract, ConvertedFixture,
                         ::testing::Values("loads.rtf", "loads.docx", "loads.odt", "loads.pdf",
                                           "loads.doc"));

// norms.fodt written out by LibreOffice in every format, and as RTF by AbiWord: the text of
// its body, table, link, text box, header and footer, paragraphs apart, words the PDF broke at
// its margin whole; no field instruction, and no reviewer's comment where the format tells it
// apart (wvWare gives a .doc's comments as plain paragraphs).
struct NormsCase {
    // A file name below kFixtures; the test's name is made from it as well.
    const char* file;
    // Whether the reviewer's comment is expected in the text. The test compares both ways, so a
    // comment that vanishes from the .doc fails just as one that turns up in another format does.
    bool commentAsText;
};

class NormsFixture : public ::testing::TestWithParam<NormsCase> {};

TEST_P(NormsFixture, HoldsTheTextRealWritersPutIntoIt) {
    const ExtractedText result = ExtractText(kFixtures + GetParam().file);
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    const std::string text = OneSpace(result.text);
    for (const char* phrase :
         {"Нагрузки и воздействия", "Издание официальное", "Документ передан владельцам.",
          "Соавторы Graham и Ершов.", "взаимодействовать при горизонтальном",
          "о распространении дистрибутива", "Прочность", "Жёсткость", "Устойчивость",
          "Трещиностойкость", "Начало абзаца с примечанием.", "свод правил по нагрузкам",
          "Пожарная безопасность врезки", "apt-get update"})
        EXPECT_THAT(text, HasSubstr(phrase));
    // Looks in the raw text, since OneSpace has turned line feeds into spaces and could not show
    // that the two paragraphs are apart.
    EXPECT_THAT(result.text, HasSubstr("владельцам.\nСоавторы"));
    // Leftovers of field instructions, of RTF control words, and of both mistakes in joining
    // lines: "дистри-" is a broken word left in halves, "aptget" a hyphen of the word itself taken
    // away.
    for (const char* junk : {"HYPERLINK", "DATE", "TIME", "aptget", "дистри-", "\\"})
        EXPECT_THAT(text, Not(HasSubstr(junk)));
    EXPECT_EQ(text.find("Замечание рецензента") != std::string::npos, GetParam().commentAsText);
}

// Test names may hold only letters, digits and underscores, so the dots and hyphens of the file
// name are replaced: norms-abiword.rtf becomes norms_abiword_rtf. The names must stay distinct
// after that.
INSTANTIATE_TEST_SUITE_P(
    Extract, NormsFixture,
    ::testing::Values(NormsCase{"norms.doc", true}, NormsCase{"norms.docx", false},
                      NormsCase{"norms.odt", false}, NormsCase{"norms.rtf", false},
                      NormsCase{"norms-abiword.rtf", false}, NormsCase{"norms.pdf", false}),
    [](const ::testing::TestParamInfo<NormsCase>& row) {
        std::string name = row.param.file;
        for (char& c : name) {
            if (c == '.' || c == '-')
                c = '_';
        }
        return name;
    });

TEST(WordHtmlText, GivesWhatTheBodyShows) {
    // The expected texts fix the layout rules. The title is left out, white space inside a
    // paragraph shrinks to one space, and a paragraph ends in a line feed. A cell ends in a tab
    // and a row in a line feed, but a cell holding a paragraph has that paragraph's line feed
    // instead: "a\nb\t\n". Links to "#comment0 " go with their text, while an ordinary link keeps
    // its own. Each stray byte becomes one question mark.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<html><head><title>Untitled</title></head><body><p>\n  one\n  two </p><p>three</p>",
         "one two\nthree\n"},
        {"<table><tr><td><p>a</p></td><td>b</td></tr><tr><td>c</td></tr></table>", "a\nb\t\nc\t\n"},
        {"<p>Начало<a href=\"#comment0 \">--&gt;</a><a href=\"#comment0 \">[Author:x]</a> "
         "конец, <a href=\"https://x\">ссылка</a> &amp; &lt;b&gt;</p>",
         "Начало конец, ссылка & <b>\n"},
        // A byte that is no UTF-8 spoils nothing after it.
        {"<p>Index \xD8\xDD</p><p>Использование</p>", "Index ??\nИспользование\n"},
    };
    for (const auto& c : cases) {
        // A bound of 1 MiB is far above these texts, so nothing here is cut.
        TextSink sink(1 << 20);
        ReadWordHtmlText(c.html, sink);
        EXPECT_EQ(sink.Text(), c.text) << c.html;
    }
}

// A zip archive of `entries` (name, content), as a .docx or .odt is.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The archive is written into this fixed buffer and must fit its 4 MiB. Entries may be far
    // larger, as the zip writer deflates them: the tests below put 40 MiB of repeated markup into
    // one.
    std::string bytes(std::size_t{1} << 22, '\0');
    std::size_t used = 0;
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_open_memory(zip, bytes.data(), bytes.size(), &used);
    for (const auto& [name, content] : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size belongs to the header, so it has to be set before archive_write_header.
        archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
        archive_write_header(zip, entry);
        archive_write_data(zip, content.data(), content.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, so `used` is final only after it; the buffer is
    // cut to that length afterwards, which drops the unused zeros.
    archive_write_close(zip);
    archive_write_free(zip);
    bytes.resize(used);
    return bytes;
}

// Holds both text to keep and text to leave out: a deleted run and a field instruction. Its last
// 22 bytes are the closing tags of body and document, which the Markup case of ReadBound cuts off
// by that number, so a change to the ending must be made there too.
const std::string kWordXml =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:r><w:t>one</w:t><w:tab/><w:t xml:space=\"preserve\"> &lt;b&gt;</w:t>"
    "</w:r><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
    "<w:r><w:instrText>HYPERLINK</w:instrText></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p>"
    "</w:body></w:document>";

TEST(ExtractText, OfficeXmlKeepsTheTextOfItsBodyOnly) {
    TempDir dir;
    TempDir::Write(dir.File("a.docx"),
                   Zip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", kWordXml}}));
    ExtractedText result = ExtractText(dir.File("a.docx"));
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    // Each paragraph ends in a line feed. The second one at the end comes only when the part is
    // read through: the Markup case of ReadBound, stopped inside the body, expects the same text
    // without it.
    EXPECT_EQ(result.text, "one\t <b>\ntwo\n\n");

    // "meta" stands outside the body and the first "gone" inside tracked changes, so neither may
    // appear. The text:s element with a count of 3 must give three spaces, a tab element a tab and
    // a line break a line feed.
    const std::string odfXml =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        "<office:meta>meta</office:meta><office:body><office:text>"
        "<text:tracked-changes><text:p>gone</text:p></text:tracked-changes>"
        "<text:h>Head</text:h><text:p>a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d"
        "</text:p></office:text></office:body></office:document-content>";
    TempDir::Write(dir.File("a.odt"), Zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                           {"content.xml", odfXml}}));
    result = ExtractText(dir.File("a.odt"));
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    EXPECT_EQ(result.text, "Head\na   b\tc\nd\n\n");
}

// Markup with next to no text in it is read no further than a floor of 32 MiB, well below the
// read bound, and the reason says so rather than blaming the text bound.
TEST(ExtractText, OfficeXmlOfMarkupWithoutTextStopsEarly) {
    TempDir dir;
    // A paragraph of real text comes first, so the test can tell a reading that was cut short from
    // one that gave nothing.
    std::string xml =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>start</w:t></w:r></w:p><w:p>";
    // The shift binds tighter than the comparison, so the markup grows to 40 MiB, which is past
    // the 32 MiB floor. Each run added has formatting and no text.
    while (xml.size() < 40 << 20)
        xml += "<w:r><w:rPr><w:b/></w:rPr></w:r>";
    xml += "<w:r><w:t>end</w:t></w:r></w:p></w:body></w:document>";
    TempDir::Write(dir.File("bomb.docx"), Zip({{"word/document.xml", xml}}));
    const ExtractedText result = ExtractText(dir.File("bomb.docx"));
    EXPECT_EQ(result.status, ExtractStatus::Truncated) << result.reason;
    // The count is left open by the pattern, which must still match the whole reason.
    EXPECT_THAT(result.reason,
                ::testing::MatchesRegex("read stopped after [0-9]+ bytes of markup"));
    // The word "end" lies past the stop and must be missing. The second paragraph was never
    // closed, so it adds no line feed.
    EXPECT_EQ(result.text, "start\n");
}

// A part that declares entities gets libxml2's own document to hold them, which must be freed
// with the parser (the address sanitizer's leak check sees it otherwise).
TEST(ExtractText, OfficeXmlThatDeclaresEntitiesIsRead) {
    TempDir dir;
    // The entity is declared but not used, so the text must equal that of the same part without
    // the declaration.
    const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY e \"x\">]>" + kWordXml;
    TempDir::Write(dir.File("a.docx"), Zip({{"word/document.xml", xml}}));
    const ExtractedText result = ExtractText(dir.File("a.docx"));
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    EXPECT_EQ(result.text, "one\t <b>\ntwo\n\n");
}

// One input larger than the read bound, with the text and reason expected. `bytes` is a
// std::string because the contents may hold NUL bytes, which would end a C string.
struct ReadBoundCase {
    const char* name;
    const char* file;
    std::string bytes;
    std::string text;    // what is kept of the text before the bound
    const char* reason;  // a regular expression
};

class ReadBound : public ::testing::TestWithParam<ReadBoundCase> {};

// Bytes that give no text still count: a sparse file of zeros, binary data of an RTF, markup.
TEST_P(ReadBound, StopsTheReadingAndSaysSo) {
    TempDir dir;
    TempDir::Write(dir.File(GetParam().file), GetParam().bytes);
    ExtractLimits limits;
    // 1 MiB, or 1048576 bytes, the number that the exact reasons below repeat. Each input puts 3
    // MiB of filler that gives no text in the way, so the bound is met inside it.
    limits.maxReadBytes = 1 << 20;
    const ExtractedText result = ExtractText(dir.File(GetParam().file), limits);
    EXPECT_EQ(result.status, ExtractStatus::Truncated) << result.reason;
    EXPECT_THAT(result.reason, ::testing::MatchesRegex(GetParam().reason));
    EXPECT_EQ(result.text, GetParam().text);
}

// In Zeros the word lies past the bound and the NULs before it are dropped, which leaves no text.
// The RTF announces 4000000 bytes of binary data, so the bound falls within them and only "a" is
// kept. In Markup the blanks go between the last paragraph and the end of the body; they shrink to
// little in the zip, so the stop shows that unpacked bytes are counted rather than the size of the
// archive.
INSTANTIATE_TEST_SUITE_P(
    Extract, ReadBound,
    ::testing::Values(ReadBoundCase{"Zeros", "a.txt", std::string(3 << 20, '\0') + "word", "",
                                    "read stopped after 1048576 bytes"},
                      ReadBoundCase{"RtfBinaryData", "a.rtf",
                                    "{\\rtf1 a\\bin4000000 " + std::string(3 << 20, 'x') + " b}",
                                    "a", "read stopped after 1048576 bytes"},
                      ReadBoundCase{
                          "Markup", "a.docx",
                          Zip({{"word/document.xml", kWordXml.substr(0, kWordXml.size() - 22) +
                                                         std::string(3 << 20, ' ') +
                                                         "</w:body></w:document>"}}),
                          "one\t <b>\ntwo\n", "read stopped after [0-9]+ bytes of markup"}),
    [](const ::testing::TestParamInfo<ReadBoundCase>& row) { return std::string(row.param.name); });

TEST(ExtractText, WordStyleRtfSkipsWhatIsNoText) {
    const ExtractedText result = ExtractText(kFixtures + "word97-style.rtf");
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    // Compared whole and not by phrases, so even one character leaking out of a group that is no
    // text fails the test.
    EXPECT_EQ(result.text,
              "СНиП 2.01.07-85. Нагрузки и воздействия\n"
              "Снеговая нагрузка на покрытие зависит от района – см. карту № 1.\n"
              "раздел 5Wind\n"
              "Огнестойкость кровли\tI\tII\t\n"
              " конец\n");
}

TEST(ExtractText, KindComesFromTheFirstBytesBeforeTheName) {
    TempDir dir;
    const std::string rtf = TempDir::Read(kFixtures + "word97-style.rtf");
    // Four names for the same RTF bytes: a .doc in either case, no ending at all, and .txt. Going
    // by the name would send them to another reader.
    for (const char* name : {"saved-as.doc", "SAVED.DOC", "no-extension", "named.txt"}) {
        TempDir::Write(dir.File(name), rtf);
        const ExtractedText result = ExtractText(dir.File(name));
        EXPECT_EQ(result.status, ExtractStatus::Ok) << name << ": " << result.reason;
        EXPECT_THAT(result.text, HasSubstr("Огнестойкость кровли")) << name;
    }
}

// Input bytes and the UTF-8 expected from them. Both are std::string, as the UTF-16 and control
// character cases contain NUL bytes.
struct PlainCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class PlainText : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainText, IsDecoded) {
    TempDir dir;
    TempDir::Write(dir.File("a.txt"), GetParam().bytes);
    const ExtractedText result = ExtractText(dir.File("a.txt"));
    // Ok is asked of each case, so a right text from an encoding that was only guessed does not
    // pass.
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    EXPECT_EQ(result.text, GetParam().text);
}

const std::string kRussian = "Снеговая нагрузка на кровлю; огнестойкость";

std::string Utf8ToKoi8r(const std::string& utf8) {
    iconv_t cd = ::iconv_open("KOI8-R", "UTF-8");
    // A copy, because iconv takes a pointer to non-const input and moves it along.
    std::string in = utf8;
    // KOI8-R takes one byte for each character, so the output is never longer than the UTF-8 and
    // one call has room enough.
    std::string out(utf8.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    ::iconv(cd, &from, &left, &to, &room);
    ::iconv_close(cd);
    // iconv lowers `room` by what it writes, so the difference is the length of the result: "сн"
    // is 4 bytes of UTF-8, 2 are written, 2 are left, and the string is cut to 2.
    out.resize(out.size() - room);
    return out;
}

// NoLetterToTell holds bytes above ASCII but no letters and must be read as CP1251. The UTF-16
// cases give their lengths because of the NUL bytes: the little-endian one is a mark of 2 bytes,
// three units of 2 and a surrogate pair of 4, 12 in all. In ControlsDropped the length of 12 takes
// in the literal's closing NUL, dropped like the one after "a". QuotesAPdfHeader shows that a
// header not at the start does not make a PDF.
INSTANTIATE_TEST_SUITE_P(
    Extract, PlainText,
    ::testing::Values(
        PlainCase{"Utf8", "x " + kRussian, "x " + kRussian},
        PlainCase{"Cp1251", "x " + Utf8ToCp1251(kRussian), "x " + kRussian},
        PlainCase{"Cp866", "x " + Utf8ToCp866(kRussian), "x " + kRussian},
        PlainCase{"Cp866CapitalsAndBoxes", Utf8ToCp866("╔══╗ СНиП ПРАВИЛА ║ нормы"),
                  "╔══╗ СНиП ПРАВИЛА ║ нормы"},
        PlainCase{"Koi8r", "x " + Utf8ToKoi8r(kRussian), "x " + kRussian},
        // Capitals of one code page are small letters of the other: the letters decide.
        PlainCase{"Koi8rCapitals", Utf8ToKoi8r("СНИП 2.01.07-85 НАГРУЗКИ И ВОЗДЕЙСТВИЯ"),
                  "СНИП 2.01.07-85 НАГРУЗКИ И ВОЗДЕЙСТВИЯ"},
        PlainCase{"Cp1251Capitals", Utf8ToCp1251("СНИП 2.01.07-85 НАГРУЗКИ И ВОЗДЕЙСТВИЯ"),
                  "СНИП 2.01.07-85 НАГРУЗКИ И ВОЗДЕЙСТВИЯ"},
        PlainCase{"NoLetterToTell", "Section 2 \x97 see \xB9 5", "Section 2 — see № 5"},
        PlainCase{"Utf8Bom", "\xEF\xBB\xBF" + kRussian, kRussian},
        PlainCase{"Utf16LeBom", std::string("\xFF\xFE\x41\x04\x3D\x04\x0A\x00\x3D\xD8\x00\xDE", 12),
                  "сн\n\xF0\x9F\x98\x80"},
        PlainCase{"Utf16BeBom", std::string("\xFE\xFF\x04\x41\x04\x3D", 6), "сн"},
        PlainCase{"LineEnds", "a\r\nb\rc\nd\r\n\r\ne", "a\nb\nc\nd\n\ne"},
        PlainCase{"Cp1251LineEnds", Utf8ToCp1251("снег\r\nкровля\rвода\r"), "снег\nкровля\nвода\n"},
        // C1 controls and the soft hyphen are dropped, a no-break space kept.
        PlainCase{"Utf8ControlsAboveAscii", "сн\xC2\x85е\xC2\xADг\xC2\xA0да", "снег\xC2\xA0да"},
        PlainCase{"ControlsDropped", std::string("a\0b\x1b[1mc\x7f\td", 12), "ab[1mc\td"},
        PlainCase{"AsciiOnly", "plain words", "plain words"},
        PlainCase{"QuotesAPdfHeader", "a header: %PDF-1.4", "a header: %PDF-1.4"},
        PlainCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<PlainCase>& row) { return std::string(row.param.name); });

TEST(ExtractText, PlainTextWhoseEncodingCannotBeToldSaysSo) {
    TempDir dir;
    // Latin-1 reads as no Russian text; a lone letter as too little to tell.
    for (const std::string& bytes :
         {std::string("caf\xE9 r\xE9sum\xE9 na\xEFve"), std::string("\xFF")}) {
        TempDir::Write(dir.File("a.txt"), bytes);
        const ExtractedText result = ExtractText(dir.File("a.txt"));
        // Unlike the failures further down, this status comes with text: the file is still
        // decoded, and the reason goes on to name what it was read as.
        EXPECT_EQ(result.status, ExtractStatus::EncodingUnknown) << bytes;
        EXPECT_THAT(result.reason, ::testing::StartsWith("the encoding cannot be told; read as "));
        EXPECT_FALSE(result.text.empty());
    }
}

TEST(ExtractText, PlainTextDecidesOnTheFirstTextThatIsNotAscii) {
    TempDir dir;
    // The head and the first blocks are ASCII; the code page shows far into the file.
    const std::string ascii(300 * 1024, 'a');
    // 300 KiB of plain ASCII come before the first byte that tells the encodings apart, so a
    // reader that settled on one from the head alone would garble the end.
    TempDir::Write(dir.File("late.txt"), ascii + " " + Utf8ToCp1251(kRussian));
    ExtractedText result = ExtractText(dir.File("late.txt"));
    ASSERT_EQ(result.status, ExtractStatus::Ok);
    EXPECT_EQ(result.text, ascii + " " + kRussian);

    // UTF-8 whose characters straddle the ends of the blocks the file is read in.
    std::string utf8 = "a";
    // The repeated piece is 86 bytes long, 79 of Russian text, 3 for the euro sign and 4 for the
    // emoji. Block ends at round sizes therefore fall at differing places in it, between
    // characters and within them.
    while (utf8.size() < 400 * 1024)
        utf8 += kRussian + "€😀";
    TempDir::Write(dir.File("utf8.txt"), utf8);
    result = ExtractText(dir.File("utf8.txt"));
    ASSERT_EQ(result.status, ExtractStatus::Ok);
    EXPECT_EQ(result.text, utf8);
}

TEST(ExtractText, LongTextIsCutOffAtTheBound) {
    TempDir dir;
    std::string cp1251;
    // CP1251 letters double in size as UTF-8, so 3 MiB of input is well past the text bound set
    // below.
    while (cp1251.size() < 3 << 20)
        cp1251 += Utf8ToCp1251(kRussian) + "\r\n";
    TempDir::Write(dir.File("long.txt"), cp1251);
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251 ";
    // Each repeat is 26 bytes of RTF and gives 14 bytes of text, "снег snow" and a line feed. 3
    // MiB of it therefore makes about 1.6 MiB of text, still above the bound.
    while (rtf.size() < 3 << 20)
        rtf += "\\'f1\\'ed\\'e5\\'e3 snow\\par ";
    TempDir::Write(dir.File("long.rtf"), rtf + "}");

    ExtractLimits limits;
    limits.maxTextBytes = (1 << 20) + 1;  // odd, so that a two-byte letter meets the bound
    for (const char* name : {"long.txt", "long.rtf"}) {
        const ExtractedText result = ExtractText(dir.File(name), limits);
        EXPECT_EQ(result.status, ExtractStatus::Truncated) << name;
        EXPECT_THAT(result.reason, HasSubstr(std::to_string(limits.maxTextBytes))) << name;
        EXPECT_LE(result.text.size(), limits.maxTextBytes) << name;
        // A character is at most 4 bytes long, so one that does not fit leaves at most 3 bytes of
        // the bound unused. A larger gap would mean that text was thrown away.
        EXPECT_GE(result.text.size(), limits.maxTextBytes - 3) << name;
        EXPECT_TRUE(IsCleanText(result.text)) << name;
    }
    // A document that fits the bound exactly is whole.
    TempDir::Write(dir.File("exact.txt"), "abcd");
    // Four bytes of text under a bound of 4: the text is cut off only when something does not fit,
    // not when the bound is merely reached.
    limits.maxTextBytes = 4;
    EXPECT_EQ(ExtractText(dir.File("exact.txt"), limits).status, ExtractStatus::Ok);
}

// One input that gives no text, with the status and reason to be recorded. An empty `reason`
// accepts whatever words come back, as long as there are some.
struct FailureCase {
    const char* name;
    const char* file;  // written with `bytes` unless empty; "dir" and "fifo" make those
    std::string bytes;
    ExtractStatus status;
    const char* reason;
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, IsRecordedWithItsReason) {
    const FailureCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(c.file);
    // The case's name decides what stands at the path. Nothing is made for Missing, so those tests
    // depend on these three names staying as they are in the list.
    if (std::string(c.name) == "Directory") {
        std::filesystem::create_directory(path);
    } else if (std::string(c.name) == "Fifo") {
        // Opening a FIFO for reading waits for a writer, and none comes here, so a reader that
        // opened it in the ordinary way would hang.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (std::string(c.name) != "Missing") {
        TempDir::Write(path, c.bytes);
    }
    const ExtractedText result = ExtractText(path);
    EXPECT_EQ(result.status, c.status) << result.reason;
    if (*c.reason)
        EXPECT_EQ(result.reason, c.reason);
    else
        EXPECT_NE(result.reason, "");  // the library's own words
    // Text is empty for each failure, so a caller gets no half-read remains of a damaged document.
    EXPECT_EQ(result.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Extract, Failure,
    ::testing::Values(
        FailureCase{"Missing", "gone.rtf", "", ExtractStatus::Unreadable,
                    "No such file or directory"},
        FailureCase{"Directory", "folder.doc", "", ExtractStatus::Unreadable, "Is a directory"},
        FailureCase{"Fifo", "pipe.txt", "", ExtractStatus::Unreadable, "not a regular file"},
        FailureCase{"UnknownKind", "drawing.dwg", "AC1015", ExtractStatus::Unsupported,
                    "not a kind of document that is read"},
        FailureCase{"RtfThatIsNot", "a.rtf", "plain words", ExtractStatus::Damaged,
                    "not an RTF document"},
        FailureCase{"EmptyDoc", "a.doc", "", ExtractStatus::Damaged, "empty file"},
        FailureCase{"BrokenWordDocument", "a.doc",
                    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(600, 'x'),
                    ExtractStatus::Damaged, "wvWare failed (exit status 255)"},
        FailureCase{"SpreadsheetCompoundFile", "sheet.xls",
                    "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(600, 'x'),
                    ExtractStatus::Unsupported, "not a kind of document that is read"},
        FailureCase{"BrokenPdf", "a.pdf", "%PDF-1.4\n1 0 obj <<", ExtractStatus::Damaged,
                    "poppler cannot read this PDF document"},
        FailureCase{"BrokenZip", "a.docx", "PK\x03\x04" + std::string(100, '\x01'),
                    ExtractStatus::Damaged, ""},
        // libarchive fails on it without a message of its own
        FailureCase{"ZipCutShort", "x.docx", "PK\x03\x04" + std::string(26, '\xFF'),
                    ExtractStatus::Damaged, ""},
        FailureCase{"ZipOfNoDocument", "a.zip", Zip({{"readme.txt", "hello"}}),
                    ExtractStatus::Unsupported,
                    "a zip archive that is neither a .docx nor an .odt document"},
        FailureCase{"BrokenXml", "a.docx", Zip({{"word/document.xml", "<w:document><w:t>a"}}),
                    ExtractStatus::Damaged, "broken XML in word/document.xml"}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

TEST(ExtractText, WordDocumentWithoutTheConverterSaysWhatIsMissing) {
    TempDir dir;
    const char* path = std::getenv("PATH");
    // Copied before PATH is changed, since the pointer from getenv may no longer hold the old
    // value after setenv.
    const std::string saved = path ? path : "";
    ::setenv("PATH", dir.Path().c_str(), 1);
    // PATH now names an empty directory, so wvWare cannot be found however the machine is set up.
    const ExtractedText result = ExtractText(kFixtures + "loads.doc");
    ::setenv("PATH", saved.c_str(), 1);
    // Checked only after PATH is restored, so the tests that follow still find the converter even
    // if this one fails.
    EXPECT_EQ(result.status, ExtractStatus::ConverterMissing);
    EXPECT_EQ(result.reason, "wvWare is not installed (Debian package \"wv\")");
}

TEST_P(ConvertedFixture, IsCutOffAtTheBoundAsAPrefixOfTheWholeText) {
    // The reference is read without limits of its own, so the cut text is held against what the
    // same reader gives in full.
    const ExtractedText whole = ExtractText(kFixtures + GetParam());
    ASSERT_EQ(whole.status, ExtractStatus::Ok) << whole.reason;
    ExtractLimits limits;
    limits.maxTextBytes = 41;  // odd: a two-byte letter meets the bound
    const ExtractedText cut = ExtractText(kFixtures + GetParam(), limits);
    EXPECT_EQ(cut.status, ExtractStatus::Truncated) << cut.reason;
    EXPECT_TRUE(IsCleanText(cut.text));
    // Only 40 or 41 bytes will do: the one byte that may be lost is the room left when a two-byte
    // letter does not fit.
    EXPECT_GE(cut.text.size(), 40u);
    // A true prefix: stopping early may not change, reorder or finish off anything that came
    // before the stop.
    EXPECT_EQ(cut.text, whole.text.substr(0, cut.text.size()));
}

// Whatever takes a checked file's name is never read, nor waited for: a FIFO renamed over it
// would block an open by name for ever.
TEST_P(ConvertedFixture, IsReadThroughTheFileThatWasChecked) {
    TempDir dir;
    const std::string path = dir.File(GetParam());
    std::filesystem::copy_file(kFixtures + GetParam(), path);
    // Made before the rename, while the path still names the real document; made afterwards, it
    // would meet the FIFO instead.
    InputFile file(path);
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The rename puts the FIFO in the document's place in one step. The copy no longer has a name
    // but lives on for whoever holds it open.
    std::filesystem::rename(fifo, path);

    // Reads on a thread of its own, so that a reader stuck on the FIFO makes the test fail and not
    // hang. `file` is captured by reference and outlives the reading, as get() is called below
    // before it goes.
    std::future<ExtractedText> reading =
        std::async(std::launch::async, [&file] { return ExtractText(file); });
    const bool done = reading.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!done) {
        // Let a reader that opened the FIFO go, so that the test ends.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        // Opening for writing without blocking succeeds only if some reader has the FIFO open, and
        // that releases the reader. Closing at once then gives it the end of the file. With no
        // reader the open fails and there is nothing to close.
        if (writer >= 0)
            ::close(writer);
    }
    // Collected before any check can leave the test: the future of std::async waits in its
    // destructor anyway, so the reader must have been let go by now.
    const ExtractedText result = reading.get();
    EXPECT_TRUE(done);
    ASSERT_EQ(result.status, ExtractStatus::Ok) << result.reason;
    for (const std::string& phrase : kLoadsPhrases)
        EXPECT_THAT(OneSpace(result.text), HasSubstr(phrase));
}

// A PDF document that keeps poppler busy for minutes is stopped at the time limit, or at once
// when the caller cancels; either way the reading ends soon.
TEST(ExtractText, PdfIsStoppedAtTheTimeLimitOrWhenCancelled) {
    TempDir dir;
    TempDir::Write(dir.File("busy.pdf"), PdfOfPages(ManyLines(100000), 2000));
    for (const bool cancel : {false, true}) {
        std::atomic<bool> cancelled{false};
        ExtractLimits limits;
        // In the cancelling round the limit is 120 s, so only the cancel can end the reading in
        // time. In the other round the limit is 500 ms and the flag is never set, so each round
        // proves one way of stopping.
        limits.childTimeLimit = cancel ? std::chrono::seconds(120) : std::chrono::milliseconds(500);
        limits.cancel = &cancelled;
        std::thread canceller([&] {
            // The pause lets the reading get under way, so the cancel arrives while poppler is at
            // work and not before the start.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (cancel)
                cancelled = true;
        });
        const auto started = std::chrono::steady_clock::now();
        const ExtractedText result = ExtractText(dir.File("busy.pdf"), limits);
        const auto took = std::chrono::steady_clock::now() - started;
        // Joined in both rounds before the checks: the thread refers to `cancelled` and `cancel`,
        // which end with the round, and destroying a thread that is still joinable ends the
        // program.
        canceller.join();
        EXPECT_EQ(result.status, cancel ? ExtractStatus::Cancelled : ExtractStatus::TimedOut)
            << result.reason;
        // Ten times the 500 ms limit leaves room for a slow machine and is still far below the 120
        // s of the cancelling round.
        EXPECT_LT(took, std::chrono::seconds(5)) << cancel;
        EXPECT_EQ(result.text, "");
    }
}

// Output read from a pipe comes in pieces that may cut a character anywhere.
TEST(TextSink, JoinsTheCharactersThatPiecesCut) {
    const std::string text = "aп€😀b\xD0п";  // a lead byte that nothing continues is dropped
    // Tries each way to cut the 14 bytes into three pieces, 120 in all, empty pieces included.
    // Some cuts part the emoji into three, so the start of a character has to be kept over more
    // than one call.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        for (std::size_t j = i; j <= text.size(); ++j) {
            TextSink sink(100);
            sink.AppendUtf8Piece(text.substr(0, i));
            sink.AppendUtf8Piece(text.substr(i, j - i));
            sink.AppendUtf8Piece(text.substr(j));
            EXPECT_EQ(sink.Text(), "aп€😀bп") << i << " " << j;
        }
    }
}

// Text taken in runs keeps what taking it a character at a time keeps, at every bound.
TEST(TextSink, KeepsWhatEachCharacterAloneWouldKeep) {
    // Covers what a fast path over runs could get wrong: plain ASCII; C1 controls and a soft
    // hyphen beside characters to be kept; broken, overlong and stray bytes with ASCII controls;
    // and a byte order mark, a noncharacter, an encoded surrogate and a lead byte at the very end.
    const std::string texts[] = {
        "plain ascii\tand\nlines",
        "кровля \xC2\x80\xC2\x9F\xC2\xA0\xC2\xAD\xC2\xBF end",
        "\xC3\xA9\xDF\xBF\xC2\x41\xD0\xD0\xBF\xC1\x81\xFF x\x7F\x01y",
        "€😀\xEF\xBB\xBF\xEF\xBF\xBE\xED\xA0\x80п\xD0",
    };
    for (const std::string& text : texts) {
        // From a bound of 0, where nothing fits, to one byte more than the input, where nothing is
        // cut, so each character meets the bound at each of its bytes.
        for (std::size_t bound = 0; bound <= text.size() + 1; ++bound) {
            TextSink reference(bound);
            // DecodeUtf8 moves `i` on itself, so the loop has no step of its own. Malformed input
            // comes back as kNoCodePoint and is passed over, and the loop ends once the sink is
            // full.
            for (std::size_t i = 0; i < text.size() && !reference.Full();) {
                const char32_t c = DecodeUtf8(text, i);
                if (c != kNoCodePoint)
                    reference.Append(c);
            }
            TextSink sink(bound);
            sink.AppendUtf8(text);
            EXPECT_EQ(sink.Text(), reference.Text()) << text << " " << bound;
            EXPECT_EQ(sink.Full(), reference.Full()) << text << " " << bound;
        }
    }
}

TEST(ExtractText, ReadsDocumentsOnManyThreadsAtOnce) {
    std::vector<std::string> paths;
    for (const char* name :
         {"loads.rtf", "loads.docx", "loads.odt", "loads.pdf", "loads.doc", "word97-style.rtf"})
        paths.push_back(kFixtures + name);
    // Read one after another before the threads start, so the results to compare with are free of
    // any interference.
    std::vector<std::string> expected;
    for (const std::string& path : paths)
        expected.push_back(ExtractText(path).text);

    // Sized once and never grown: each thread holds a reference to its own element, which a
    // reallocation would break. With one vector for each thread no lock is needed.
    std::vector<std::vector<std::string>> got(8);
    std::vector<std::thread> threads;
    for (auto& texts : got) {
        threads.emplace_back([&paths, &texts] {
            for (int round = 0; round < 3; ++round) {
                for (const std::string& path : paths)
                    texts.push_back(ExtractText(path).text);
            }
        });
    }
    // All threads have to end before `got` is read, and the comparisons then run on the main
    // thread alone.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& texts : got) {
        // Must hold before the indexing below. Three rounds over six files make 18 texts in the
        // order of `paths`, so text 7 is checked against expected[1], loads.docx in the second
        // round.
        ASSERT_EQ(texts.size(), 3 * paths.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], expected[i % paths.size()]) << paths[i % paths.size()];
    }
}

}  // namespace
}  // namespace nemra
