/*
 * Covers the text a reader sees of a document and the places a search marks in it. Marks are byte
 * ranges in UTF-8 text; the content search and the catalog search find them by different rules, so
 * the same queries go through both. The document tests write files into a scratch directory,
 * describe them as IndexSource and call ReadDocumentText, either with a null index, so that the
 * extractors read the file, or with the texts of an index built and opened just before. Where
 * there is no text, or only part of it, DocumentTextMessage has to say why.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "index/ContentIndex.h"
#include "index/DocumentText.h"
#include "index/IndexBuilder.h"
#include "index/IndexSchema.h"
#include "index/TextMarks.h"
#include "index/TextQuery.h"
#include "present/DocumentMessages.h"
#include "present/Titles.h"
#include "support/RarWriter.h"
#include "support/ScratchDir.h"
#include "support/TempDir.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;

// The build must define the macro as a string literal. Tests copy a fixture into their scratch
// directory before reading it.
const std::string kFixtures = std::string(NEMRA_TEST_DATA_DIR) + "/extract/";

// Queries are held in code page 1251, while the texts they are tried on are UTF-8.
SearchQuery Query(const std::string& utf8) {
    return SearchQuery::ForSearchText(Utf8ToCp1251(utf8));
}

// The marked pieces of `text`, in order.
std::vector<std::string> Pieces(const std::string& text, const std::vector<TextMark>& marks) {
    // `end` is the byte after the mark. A range that cut a Cyrillic letter in two would give a
    // broken piece and fail the comparison.
    std::vector<std::string> pieces;
    for (const TextMark& mark : marks)
        pieces.push_back(text.substr(mark.begin, mark.end - mark.begin));
    return pieces;
}

// Only the positive phrases reach ContentMarks, so negated words are dropped here; CatalogMarks
// gets the whole query and has to leave them out itself.
std::vector<std::string> ContentPieces(const std::string& text, const std::string& query) {
    return Pieces(text, ContentMarks(text, MakeTextQuery(Query(query)).positivePhrases));
}

std::vector<std::string> CatalogPieces(const std::string& text, const std::string& query) {
    return Pieces(text, CatalogMarks(text, Query(query)));
}

// The pieces stand in the order of the text, and a word found twice is listed twice.
struct MarkCase {
    const char* query;
    std::vector<std::string> content;  // what a content search marks
    std::vector<std::string> catalog;  // what a catalog search marks
};

TEST(TextMarks, MarkWhatEachSearchMatches) {
    const std::string text =
        "Снеговая нагрузка на кровлю. Нагрузки снеговые, НАГРУЗКАМ — по СНиП 2.01.07-85; "
        "ещё <b>кровли</b> и перегрузка.";
    // For "нагрузка" the catalog search marks eight letters of "НАГРУЗКАМ" and passes over
    // "Нагрузки", whose last letter differs; the content search marks both words whole. For "груз
    // рузк" the two finds overlap within "нагрузка" and become the one mark "грузк", while the
    // content search has no whole word to match.
    const MarkCase cases[] = {
        // The content search marks a word in its forms, whole words only; the catalog search
        // its letters anywhere, letter case ignored.
        {"нагрузка", {"нагрузка", "Нагрузки", "НАГРУЗКАМ"}, {"нагрузка", "НАГРУЗКА"}},
        {"КРОВЛЯ", {"кровлю", "кровли"}, {}},
        {"кровл", {"кровлю", "кровли"}, {"кровл", "кровл"}},
        // A phrase is marked where its words follow one another, from first to last; like
        // the index, the content search passes over the punctuation between them.
        {"\"снеговая нагрузка\"",
         {"Снеговая нагрузка", "снеговые, НАГРУЗКАМ"},
         {"Снеговая нагрузка"}},
        {"\"нагрузки снеговой\"", {"Нагрузки снеговые"}, {}},
        {"\"нагрузка на\"", {"нагрузка на"}, {"нагрузка на"}},
        // A word the index splits is a phrase of its parts.
        {"2.01.07-85", {"2.01.07-85"}, {"2.01.07-85"}},
        // Negated words are what a match is without: nothing of them is marked.
        {"кровля -нагрузка", {"кровлю", "кровли"}, {}},
        {"-(снег | кровл) груз", {}, {"груз", "груз", "ГРУЗ", "груз"}},
        {"кровлю | снег", {"кровлю", "кровли"}, {"Снег", "кровлю", "снег"}},
        // ё is read as е by both.
        {"еще", {"ещё"}, {"ещё"}},
        // What looks like markup is text: "b" is a word of it like any other.
        {"b", {"b", "b"}, {"b", "b"}},
        // Marks that meet are one.
        {"нагрузка перегрузка",
         {"нагрузка", "Нагрузки", "НАГРУЗКАМ", "перегрузка"},
         {"нагрузка", "НАГРУЗКА", "перегрузка"}},
        {"груз рузк", {}, {"грузк", "грузк", "ГРУЗК", "грузк"}},
        {"", {}, {}},
    };
    for (const MarkCase& c : cases) {
        EXPECT_EQ(ContentPieces(text, c.query), c.content) << c.query;
        EXPECT_EQ(CatalogPieces(text, c.query), c.catalog) << c.query;
    }
}

TEST(TextMarks, AreInOrderAndApartOnALargeText) {
    // The text is long enough to hold thousands of marks, so an error in joining or ordering them
    // has many places to show.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += i % 7 == 0 ? "нормы и правила; " : "прочий текст документа ";
    // In the second query both words hit inside "нормы" and overlap, so they must come out joined.
    // The strict comparison below also rules out marks that merely touch.
    for (const auto& marks :
         {ContentMarks(text, MakeTextQuery(Query("нормы \"и правила\"")).positivePhrases),
          CatalogMarks(text, Query("норм ормы"))}) {
        ASSERT_FALSE(marks.empty());
        for (std::size_t i = 1; i < marks.size(); ++i)
            ASSERT_LT(marks[i - 1].end, marks[i].begin);
    }
    // "нормы и правила" stands at every seventh step from 0, which is 20000 / 7 rounded up, 2858
    // times. Each gives two marks, the word and the phrase, kept apart by the blank between them.
    EXPECT_EQ(
        ContentMarks(text, MakeTextQuery(Query("нормы \"и правила\"")).positivePhrases).size(),
        2 * ((20000 + 6) / 7));
    // The flag is set before the call: a cancelled search gives no marks at all rather than some
    // of them.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(ContentMarks(text, {{"Zнорм"}}, &cancel).empty());
    EXPECT_TRUE(CatalogMarks(text, Query("е"), &cancel).empty());
}

// The arguments are the present mark, the count of marks and whether to go forward. There is no
// going round from the last mark to the first, and with no marks there is no step either way.
TEST(TextMarks, StepsStopAtTheEnds) {
    EXPECT_EQ(StepMark(0, 3, true), 1u);
    EXPECT_EQ(StepMark(2, 3, true), std::nullopt);
    EXPECT_EQ(StepMark(2, 3, false), 1u);
    EXPECT_EQ(StepMark(0, 3, false), std::nullopt);
    EXPECT_EQ(StepMark(0, 0, true), std::nullopt);
    EXPECT_EQ(StepMark(0, 0, false), std::nullopt);
    // Marks are counted from zero inside and from one for the reader, so mark 2 of 3 is shown as
    // the third.
    EXPECT_EQ(MarkPlaceLine(0, 3), "1 из 3");
    EXPECT_EQ(MarkPlaceLine(2, 3), "3 из 3");
    EXPECT_EQ(MarkPlaceLine(0, 0), "");
}

TEST(TextMarks, FoldingKeepsEveryByteInPlace) {
    // Marks are found in the folded text and used on the unfolded one, so each letter must fold to
    // one of the same length: "Ё" and "е" both take two bytes. The bytes that are not UTF-8 pass
    // through, and the letters around them are still folded.
    const std::pair<std::string, std::string> cases[] = {
        {"ЁЛКА Ёлка ёлка", "елка елка елка"},
        {"ABC Україна ЎЃЉЊЌЋЏ", "abc україна ўѓљњќћџ"},
        {"№ € — αΒγ 中", "№ € — αΒγ 中"},  // no case in code page 1251: as they are
        {"A\xFF\xC3Z", "a\xFF\xC3z"},      // bytes that are not UTF-8 too
    };
    for (const auto& [text, folded] : cases) {
        EXPECT_EQ(ToSearchFoldedUtf8(text), folded);
        EXPECT_EQ(ToSearchFoldedUtf8(text).size(), text.size());
    }
}

TEST(DocumentText, IsShownAsPlainText) {
    EXPECT_EQ(PlainDocumentText("<b>x</b> &amp;\tt\n"), "<b>x</b> &amp;\tt\n");
    // A control character becomes its visible sign at U+2400 plus its code, so 0x1B gives U+241B;
    // 0x7F has its own, U+2421. Tab and line feed stay, as the line before shows. The literal is
    // split after \x01 because the "b" would otherwise be read as a further hex digit.
    EXPECT_EQ(PlainDocumentText(std::string("a\x01"
                                            "b\x1B[2Jc\x7F\r",
                                            10)),
              "a\u2401b\u241B[2Jc\u2421\u240D");
    // U+0085 is a control character with no such sign, so it becomes U+FFFD, as does each byte
    // that is not valid UTF-8.
    EXPECT_EQ(PlainDocumentText("\xC2\x85 \xFF \xC3 ок"), "\uFFFD \uFFFD \uFFFD ок");
}

// Documents on disk, read as a reader's preview reads them.
class DocumentTextTest : public ::testing::Test {
protected:
    // The name serves as the key too, so the index is asked for a text by file name. An archive is
    // told by ".rar" in lower case with something before it.
    IndexSource Source(const std::string& name) {
        IndexSource source;
        source.key = name;
        source.name = name;
        source.nativePath = dir.In() + "/" + name;
        source.archive = name.size() > 4 && name.substr(name.size() - 4) == ".rar";
        source.library = dir.In();
        return source;
    }
    // copy_file throws when the fixture is absent or the target exists, so a bad setup fails the
    // test at this point.
    void Copy(const std::string& fixture, const std::string& name) {
        fs::copy_file(kFixtures + fixture, dir.In() + "/" + name);
    }
    // Counts at every depth, so that a directory left behind by unpacking shows as well as a file.
    std::size_t TempEntries() const {
        std::size_t n = 0;
        for (auto it = fs::recursive_directory_iterator(dir.Temp()); it != fs::end(it); ++it)
            ++n;
        return n;
    }

    ScratchDir dir;
};

TEST_F(DocumentTextTest, ComesFromTheExtractorsWithItsMarks) {
    for (const char* name : {"loads.rtf", "loads.doc", "loads.docx", "loads.pdf"})
        Copy(name, name);
    const std::string body = "Снеговая нагрузка на покрытие";
    RarWriter rar;
    // The entries are code page 1251 bytes without any label; the expected text below is UTF-8, so
    // the extractor has to convert them.
    rar.AddFile("Том 1/снег.txt", Utf8ToCp1251(body + " 1"));
    rar.AddFile("Том 2/ветер.txt", Utf8ToCp1251("Ветровая нагрузка"));
    rar.WriteTo(dir.In() + "/both.rar");

    const struct {
        const char* name;
        std::vector<std::string> content;  // the marks of "нагрузка"
    } cases[] = {
        {"loads.rtf", {"Нагрузки", "нагрузка"}},  {"loads.doc", {"Нагрузки", "нагрузка"}},
        {"loads.docx", {"Нагрузки", "нагрузка"}}, {"loads.pdf", {"Нагрузки", "нагрузка"}},
        {"both.rar", {"нагрузка", "нагрузка"}},
    };
    for (const auto& c : cases) {
        // With no index to ask, the text must come from the file.
        const DocumentText text = ReadDocumentText(nullptr, Source(c.name));
        EXPECT_EQ(text.extracted.status, ExtractStatus::Ok) << c.name << text.extracted.reason;
        EXPECT_FALSE(text.fromIndex);
        EXPECT_FALSE(DocumentTextMessage(text)) << c.name;
        EXPECT_EQ(ContentPieces(text.extracted.text, "нагрузка"), c.content) << c.name;
        if (std::string(c.name) != "both.rar") {  // the fixtures' markup-like characters
            EXPECT_NE(text.extracted.text.find("<b> и &"), std::string::npos) << c.name;
        }
    }
    // An archive's entries one after another, each under its name; nothing left unpacked.
    EXPECT_EQ(ReadDocumentText(nullptr, Source("both.rar")).extracted.text,
              "[Том 1/снег.txt]\n\n" + body + " 1\n\n[Том 2/ветер.txt]\n\nВетровая нагрузка\n\n");
    EXPECT_EQ(TempEntries(), 0u);
}

TEST_F(DocumentTextTest, SaysWhyThereIsNone) {
    // A directory with a document's name exists but cannot be read as a file, which keeps
    // "unreadable" apart from "not on disk".
    fs::create_directory(dir.In() + "/folder.doc");
    // It begins like a zip file, so it is taken for the format and then found damaged; data.bin
    // below matches no format at all.
    TempDir::Write(dir.In() + "/broken.docx", "PK\x03\x04 not a zip");
    TempDir::Write(dir.In() + "/empty.txt", "");
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    TempDir::Write(dir.In() + "/data.bin", std::string("\x00\x01\x02", 3));
    const struct {
        const char* name;
        bool notOnDisk;
        ExtractStatus status;
        MessageId message;
        const char* line;
    } cases[] = {
        {"gone.rtf", true, ExtractStatus::Unreadable, MessageId::DocumentTextNotOnDisk,
         "Этого файла нет на диске, и его текста нет в индексе."},
        {"folder.doc", false, ExtractStatus::Unreadable, MessageId::DocumentTextUnread,
         "Текст документа не прочитан: файл не читается."},
        {"broken.docx", false, ExtractStatus::Damaged, MessageId::DocumentTextUnread,
         "Текст документа не прочитан: файл повреждён."},
        {"data.bin", false, ExtractStatus::Unsupported, MessageId::DocumentTextUnread,
         "Текст документа не прочитан: формат файла неизвестен."},
        {"empty.txt", false, ExtractStatus::Ok, MessageId::DocumentTextEmpty,
         "В документе нет текста."},
    };
    for (const auto& c : cases) {
        const DocumentText text = ReadDocumentText(nullptr, Source(c.name));
        EXPECT_EQ(text.notOnDisk, c.notOnDisk) << c.name;
        EXPECT_EQ(text.extracted.status, c.status) << c.name;
        // A status of Ok is not enough for silence: empty.txt is read without trouble and still
        // needs a message, as it has nothing to show.
        const std::optional<Message> message = DocumentTextMessage(text);
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->id, c.message) << c.name;
        EXPECT_EQ(MessageText(*message, nullptr), c.line) << c.name;
        EXPECT_EQ(message->details, text.extracted.reason) << c.name;
    }
    // A cut text is shown and explained at once, so here the message goes with text that is not
    // empty.
    DocumentText partial;
    partial.extracted = {ExtractStatus::Truncated, "начало", "the text reached the bound"};
    EXPECT_EQ(MessageText(*DocumentTextMessage(partial), nullptr),
              "Текст документа прочитан не весь: он длиннее, чем можно показать.");
}

TEST_F(DocumentTextTest, ComesFromTheIndexWhenItHoldsTheDocument) {
    TempDir::Write(dir.In() + "/a.txt", Utf8ToCp1251("Текст, который прочитал индекс"));
    TempDir::Write(dir.In() + "/b.txt", "");
    const std::string indexPath = dir.Root() + "/nemra.idx";
    // The index takes its copies now; what happens to the files afterwards must not reach them.
    BuildContentIndex(indexPath, {Source("a.txt"), Source("b.txt")}, {}, {}, nullptr);
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    const StoredTexts texts = index->Texts();

    // The index's copy, even of a file gone since; a document whose copy is empty is read.
    TempDir::Write(dir.In() + "/a.txt", "changed since");
    TempDir::Write(dir.In() + "/b.txt", "written since");
    fs::remove(dir.In() + "/a.txt");
    DocumentText text = ReadDocumentText(&texts, Source("a.txt"));
    EXPECT_TRUE(text.fromIndex);
    EXPECT_EQ(text.extracted.text, "Текст, который прочитал индекс");
    // An empty copy is no use to a reader, so the file is read instead and the words written after
    // indexing appear.
    text = ReadDocumentText(&texts, Source("b.txt"));
    EXPECT_FALSE(text.fromIndex);
    EXPECT_EQ(text.extracted.text, "written since");
    EXPECT_FALSE(texts.Find("c.txt"));
}

// A long text's beginning is kept apart, so that it is read without the whole.
TEST_F(DocumentTextTest, TheIndexKeepsTheBeginningOfALongTextApart) {
    std::string text;
    // The text has to grow past the size from which a beginning is kept apart. Its lines mix
    // characters of one, two and three bytes, so a cut at a fixed byte may fall inside one.
    while (text.size() <= index_schema::kHeadFrom)
        text += "Снеговая нагрузка на покрытие €\n";
    TempDir::Write(dir.In() + "/long.txt", text);
    TempDir::Write(dir.In() + "/short.txt", "Кровля.");
    const std::string indexPath = dir.Root() + "/nemra.idx";
    BuildContentIndex(indexPath, {Source("long.txt"), Source("short.txt")}, {}, {}, nullptr);
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    const StoredTexts texts = index->Texts();

    const std::optional<ExtractedText> head = texts.FindHead("long.txt");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, ExtractStatus::Ok);
    EXPECT_LE(head->text.size(), index_schema::kHeadBytes);
    // A UTF-8 character has at most four bytes, so stepping back to its start gives up three at
    // most.
    EXPECT_GT(head->text.size(), index_schema::kHeadBytes - 4);
    EXPECT_EQ(head->text, text.substr(0, head->text.size()));
    // A character cut in two would come back as U+FFFD and make the texts differ.
    EXPECT_EQ(PlainDocumentText(head->text), head->text);  // no character cut in two
    EXPECT_EQ(texts.Find("long.txt")->text, text);
    // No head is the answer both for a short text and for an unknown key, so only Find can tell
    // whether the index holds the document.
    EXPECT_FALSE(texts.FindHead("short.txt"));
    EXPECT_FALSE(texts.FindHead("none.txt"));
}

}  // namespace
}  // namespace nemra
