#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xapian.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/Catalog.h"
#include "index/ArchiveText.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndex.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "index/NextTextMatch.h"
#include "index/TextQuery.h"
#include "support/RarWriter.h"
#include "support/ScratchDir.h"
#include "support/TestPdf.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;

std::string W(const std::string& utf8) {
    return Utf8ToCp1251(utf8);
}

TEST(ContentIndexPath, NamedAfterTheCatalog) {
    const std::pair<const char*, const char*> cases[] = {
        {"lib/nemra.nm", "lib/nemra.idx"},
        {"/media/cdrom/NEMRA.NM", "/media/cdrom/NEMRA.idx"},
        {"nemra", "nemra.idx"},
        {"a.b/nemra", "a.b/nemra.idx"},  // a dot in a directory is no extension
        {"lib/.nm", "lib/.nm.idx"},      // nor the dot of a hidden file
        {"x.tar.nm", "x.tar.idx"},
    };
    for (const auto& [catalog, index] : cases)
        EXPECT_EQ(ContentIndexPath(catalog), index) << catalog;
}

// A library on disk with its catalog in memory: files of the folder "Нормы" and the root.
class ContentIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        catalog.SetName(W(dir.In()));
        catalog.RebuildFolders();
        folder = catalog.FindOrCreateFolder(W("Нормы"));
        catalog.RebuildFolders();
        fs::create_directory(dir.In() + "/Нормы");
        indexPath = dir.Root() + "/nemra.idx";
    }

    // Writes a document and catalogues it.
    void Add(const std::string& name, const std::string& text,
             const std::string& description = "") {
        Write(name, text);
        folder->SetDescription(folder->AddFile(W(name)), W(description));
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir.In() + "/Нормы/" + name, std::ios::binary) << bytes;
    }

    IndexSummary Build(const IndexOptions& options = {}, const std::atomic<bool>* cancel = nullptr,
                       const IndexProgressFn& progress = {}) {
        return BuildContentIndex(indexPath, CollectIndexSources(catalog), options, progress,
                                 cancel);
    }

    // The names of the files that match, best first.
    std::vector<std::string> Search(const std::string& query) {
        std::optional<IndexError> error;
        const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
        EXPECT_TRUE(index) << (error ? error->what() : "");
        if (!index)
            return {};
        std::optional<CatalogTextSearchResult> result =
            SearchCatalogText(catalog, *index, W(query));
        std::vector<std::string> names;
        for (const TextMatch& m : result->matches)
            names.push_back(Cp1251ToUtf8(m.ref.File()->Name()));
        return names;
    }
    std::set<std::string> Found(const std::string& query) {
        const std::vector<std::string> names = Search(query);
        return {names.begin(), names.end()};
    }

    ScratchDir dir;
    Catalog catalog;
    CatalogFolder* folder = nullptr;
    std::string indexPath;
};

TEST_F(ContentIndexTest, TheQueryLanguageOverTheText) {
    Add("a.txt", "Снеговая нагрузка на кровлю здания.");
    Add("b.txt", "Кровли из рулонных материалов; нагрузка снеговая не учитывается.");
    Add("c.txt", "Огнестойкость железобетонных конструкций по СНиП 2.01-85.");
    Add("d.txt", "Расчёт фундаментов под кровлей.");
    Add("e.txt", "Вентиляция помещений.", "Пожарная огнестойкость");
    Build();

    const std::set<std::string> all = {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"};
    const struct {
        const char* query;
        std::set<std::string> found;
    } cases[] = {
        {"кровля", {"a.txt", "b.txt", "d.txt"}},  // кровлю, кровли, кровлей
        {"КРОВЛЯ", {"a.txt", "b.txt", "d.txt"}},
        {"\"снеговая нагрузка\"", {"a.txt"}},  // b has the words the other way round
        {"\"снеговой нагрузки\"", {"a.txt"}},  // a phrase matches the forms of its words
        {"нагрузка снеговая", {"a.txt", "b.txt"}},
        {"кровля -снеговая", {"d.txt"}},
        {"кровля !нагрузка", {"d.txt"}},
        {"огнестойкость", {"c.txt", "e.txt"}},  // e by its description
        {"пожарная", {"e.txt"}},
        {"кровля | огнестойкость", all},
        {"(кровля | вентиляция) -нагрузка", {"d.txt", "e.txt"}},
        {"-(кровля | огнестойкость)", {}},
        {"-кровля -огнестойкость", {}},
        {"-кровля | снеговая", {"a.txt", "b.txt", "c.txt", "e.txt"}},
        {"2.01-85", {"c.txt"}},  // split by the index into a phrase
        {"a.txt", {"a.txt"}},    // the name is a field too
        {"+++", all},
        {")))", {}},
        {"кровля -", {"a.txt", "b.txt", "d.txt"}},
        {"слово", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(c.query), c.found) << c.query;
}

TEST_F(ContentIndexTest, YoAndYeAreOneLetterInTextsAndQueries) {
    Add("tank.txt", "Ёмкость резервуара ещё не проверена.");
    Add("drum.txt", "Емкость бака, еще раз.", "Ёлочная гирлянда");
    Build();
    const std::set<std::string> both = {"tank.txt", "drum.txt"};
    for (const char* query : {"емкость", "ёмкость", "ЁМКОСТЬ", "еще", "ещё"})
        EXPECT_EQ(Found(query), both) << query;
    EXPECT_EQ(Found("\"емкости резервуаров\""), (std::set<std::string>{"tank.txt"}));
    EXPECT_EQ(Found("елочная"), (std::set<std::string>{"drum.txt"}));

    // The snippet marks the word as the text writes it.
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    std::optional<CatalogTextSearchResult> result =
        SearchCatalogText(catalog, *index, W("резервуар емкость"));
    ASSERT_EQ(result->matches.size(), 1u);
    const TextSnippet snippet = result->search.Snippet(result->matches[0].hit);
    ASSERT_FALSE(snippet.emphasis.empty());
    EXPECT_EQ(snippet.text.substr(snippet.emphasis[0].first,
                                  snippet.emphasis[0].second - snippet.emphasis[0].first),
              "Ёмкость");
}

TEST_F(ContentIndexTest, AnIndexOfAnotherFormatIsRefusedAndBuiltAgain) {
    Add("a.txt", "Ёмкость резервуара.");
    Build();
    {
        Xapian::WritableDatabase db(indexPath, Xapian::DB_OPEN);
        db.set_metadata("nemra.format", "1");  // as an index made before ё was read as е
        db.commit();
    }
    std::optional<IndexError> error;
    EXPECT_EQ(ContentIndex::Open(indexPath, error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), IndexError::Kind::OtherFormat);
    EXPECT_EQ(error->Path(), indexPath);

    const IndexSummary rebuilt = Build();
    EXPECT_EQ(rebuilt.read, 1u);  // nothing kept from the old index
    EXPECT_EQ(Found("емкость"), (std::set<std::string>{"a.txt"}));
}

TEST_F(ContentIndexTest, BestMatchFirstAndTheCountOfTheIndex) {
    Add("once.txt", "Кровля. Стены, перекрытия, фундаменты, окна, двери, лестницы и полы.");
    Add("often.txt", "Кровля, кровли, кровлей: о кровле.");
    Add("none.txt", "Фундаменты.");
    catalog.AddFile("absent.txt");  // not on disk: no document
    Build();
    EXPECT_EQ(Search("кровля"), (std::vector<std::string>{"often.txt", "once.txt"}));

    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    EXPECT_EQ(index->DocumentCount(), 3u);
    const auto result = SearchCatalogText(catalog, *index, W("кровля"));
    EXPECT_EQ(result->matches.size(), 2u);
    EXPECT_EQ(result->documents, 3u);
}

TEST_F(ContentIndexTest, SnippetsArePlainTextWithTheMatchesMarked) {
    Add("markup.txt", "В тексте <b>кровля</b> & <i>кровли</i> стоят как есть.\n\nДалее.");
    Build();
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index);
    std::optional<CatalogTextSearchResult> result = SearchCatalogText(catalog, *index, W("кровля"));
    ASSERT_EQ(result->matches.size(), 1u);
    const TextSnippet snippet = result->search.Snippet(result->matches[0].hit);
    EXPECT_EQ(snippet.text, "В тексте <b>кровля</b> & <i>кровли</i> стоят как есть. Далее.");
    std::vector<std::string> marked;
    for (const auto& [begin, end] : snippet.emphasis)
        marked.push_back(snippet.text.substr(begin, end - begin));
    EXPECT_EQ(marked, (std::vector<std::string>{"кровля", "кровли"}));
}

// A snippet is made around a match however far into its text the match lies: a word alone
// at its first place (there is no better), words and a phrase where they stand together.
TEST_F(ContentIndexTest, SnippetsFindTheirMatchesFarIntoTheText) {
    std::string filler;
    for (int i = 0; i < 400; ++i)
        filler += "Прочий текст документа без искомых слов. ";
    Add("far.txt", filler + "Здесь кровля. " + filler + "Снеговая нагрузка на кровлю. " + filler);
    Build();
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    const struct {
        const char* query;
        std::vector<std::string> marked;
    } cases[] = {
        {"кровля", {"кровля"}},
        {"кровля -бетон", {"кровля"}},
        {"\"снеговая нагрузка\" кровля", {"Снеговая", "нагрузка", "кровлю"}},
    };
    for (const auto& c : cases) {
        std::optional<CatalogTextSearchResult> result =
            SearchCatalogText(catalog, *index, W(c.query));
        ASSERT_EQ(result->matches.size(), 1u) << c.query;
        const TextSnippet snippet = result->search.Snippet(result->matches[0].hit);
        std::vector<std::string> marked;
        for (const auto& [begin, end] : snippet.emphasis)
            marked.push_back(snippet.text.substr(begin, end - begin));
        EXPECT_EQ(marked, c.marked) << c.query << ": " << snippet.text;
    }
}

// A search cut into ranges of documents on several threads, and snippets made on several,
// give exactly what one thread gives: the same documents in the same order, the same snippets.
TEST_F(ContentIndexTest, ThreadsChangeNoAnswer) {
    const char* const words[] = {"кровля",   "кровли", "снеговая", "нагрузка", "снеговой",
                                 "нагрузки", "бетон",  "арматура", "уклон",    "покрытие",
                                 "и",        "на",     "для",      "стены",    "огнестойкость"};
    unsigned seed = 7;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 1100; ++i) {  // enough for four ranges
        std::string text;
        for (unsigned n = 4 + next() % 40; n > 0; --n)
            text += std::string(words[next() % std::size(words)]) + (next() % 9 ? " " : ". ");
        Add("f" + std::to_string(i) + ".txt", text);
    }
    Build();
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> one = ContentIndex::Open(indexPath, error);
    const std::unique_ptr<ContentIndex> four = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(one && four) << (error ? error->what() : "");
    one->SetThreads(1);
    four->SetThreads(4);
    for (const char* query : {"кровля", "кровля нагрузка", "\"снеговая нагрузка\"",
                              "бетон -арматура", "уклон | \"нагрузки на\"", "+++"}) {
        const TextSearch a = one->Search(SearchQuery::ForSearchText(W(query)));
        const TextSearch b = four->Search(SearchQuery::ForSearchText(W(query)));
        ASSERT_GT(a.Size(), 0u) << query;
        ASSERT_EQ(a.Size(), b.Size()) << query;
        std::vector<std::size_t> all(b.Size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        const std::vector<TextSnippet> snippets = b.Snippets(all);
        for (std::size_t i = 0; i < a.Size(); ++i) {
            ASSERT_EQ(a.Key(i), b.Key(i)) << query << " #" << i;
            const TextSnippet snippet = a.Snippet(i);
            ASSERT_EQ(snippet.text, snippets[i].text) << query << " #" << i;
            ASSERT_EQ(snippet.emphasis, snippets[i].emphasis) << query << " #" << i;
        }
    }
}

// The window keeps one map from search to search while the maintainer edits the folder's
// files: a deleted, renamed or inserted file is found (or not) as the catalog now has it.
TEST_F(ContentIndexTest, AKeptKeyMapFollowsTheFilesOfAFolder) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Add(name, "Кровля.");
    Build();
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    IndexKeyMap keys(catalog);
    const auto found = [&] {
        const std::optional<CatalogTextSearchResult> result =
            SearchCatalogText(keys, *index, W("кровля"));
        std::set<std::string> names;
        for (const TextMatch& m : result->matches)
            names.insert(Cp1251ToUtf8(m.ref.File()->Name()));
        return names;
    };
    EXPECT_EQ(found(), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    folder->EraseFile(&folder->files[0]);
    EXPECT_EQ(found(), (std::set<std::string>{"b.txt", "c.txt"}));
    folder->SetName(folder->files[0], W("x.txt"));  // same size, b.txt renamed
    EXPECT_EQ(found(), (std::set<std::string>{"c.txt"}));
    folder->SetName(folder->files[0], W("a.txt"));
    EXPECT_EQ(found(), (std::set<std::string>{"a.txt", "c.txt"}));
    folder->AddFile(W("b.txt"));
    EXPECT_EQ(found(), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST(PlainSnippet, EntitiesBecomeTextAndMarkersRanges) {
    const struct {
        const char* marked;
        const char* text;
        std::vector<std::pair<std::size_t, std::size_t>> emphasis;
    } cases[] = {
        {"a &lt;b&gt; \x01x\x02", "a <b> x", {{6, 7}}},
        {"&amp;lt; &quot;q&quot; &#39;", "&lt; \"q\" '", {}},
        {"  two\n\n lines\t ", "two lines", {}},
        {"\x01one\x02 \x01two\x02", "one two", {{0, 3}, {4, 7}}},
        {"x\x01\x02y", "xy", {}},  // an empty match marks nothing
        {"a & b", "a & b", {}},    // a lone ampersand stays
    };
    for (const auto& c : cases) {
        const TextSnippet s = PlainSnippet(c.marked, '\x01', '\x02');
        EXPECT_EQ(s.text, c.text) << c.marked;
        EXPECT_EQ(s.emphasis, c.emphasis) << c.marked;
    }
}

TEST_F(ContentIndexTest, ASecondBuildReadsOnlyWhatChanged) {
    Add("a.txt", "Кровля.");
    Add("b.txt", "Фундамент.");
    Add("c.txt", "Бетон.", "Старое описание");
    IndexSummary first = Build();
    EXPECT_EQ(first.read, 3u);
    EXPECT_EQ(first.documents, 3u);

    IndexSummary again = Build();
    EXPECT_EQ(again.read, 0u);
    EXPECT_EQ(again.unchanged, 3u);

    Write("a.txt", "Огнестойкость и кровля.");                      // changed: another size
    fs::remove(dir.In() + "/Нормы/b.txt");                          // gone from the disk
    folder->SetDescription(folder->files[2], W("Новое описание"));  // only the description
    IndexSummary third = Build();
    EXPECT_EQ(third.read, 1u);
    EXPECT_EQ(third.refreshed, 1u);
    EXPECT_EQ(third.removed, 1u);
    EXPECT_EQ(third.absent, 1u);
    EXPECT_EQ(third.documents, 2u);
    EXPECT_EQ(Found("огнестойкость"), (std::set<std::string>{"a.txt"}));
    EXPECT_EQ(Found("новое бетон"), (std::set<std::string>{"c.txt"}));
    EXPECT_EQ(Found("старое"), (std::set<std::string>{}));

    folder->files.erase(folder->files.begin());  // a.txt gone from the catalog
    IndexSummary fourth = Build();
    EXPECT_EQ(fourth.removed, 1u);
    EXPECT_EQ(fourth.documents, 1u);
    EXPECT_EQ(fourth.read, 0u);
}

TEST_F(ContentIndexTest, UnreadableFilesAreRecordedAndTheBuildGoesOn) {
    Add("good.txt", "Кровля.");
    Add("broken.rar", "Rar! this is no archive at all");
    Add("long.txt", std::string(5000, 'x') + " кровля");
    IndexOptions options;
    options.limits.maxTextBytes = 1000;
    const IndexSummary summary = Build(options);
    EXPECT_EQ(summary.documents, 3u);
    EXPECT_EQ(summary.failures,
              (std::map<std::string, std::size_t>{{"damaged", 1}, {"truncated", 1}}));
    ASSERT_EQ(summary.failed.size(), 2u);
    EXPECT_EQ(summary.failed[0].key, "Нормы/broken.rar");
    EXPECT_EQ(summary.failed[0].status, "damaged");
    EXPECT_EQ(summary.failed[0].reason, "rar arc=13");
    EXPECT_EQ(summary.failed[1].key, "Нормы/long.txt");
    EXPECT_EQ(summary.failed[1].status, "truncated");
    // What lies beyond the bound is not in the index.
    EXPECT_EQ(Found("кровля"), (std::set<std::string>{"good.txt"}));
    // A damaged file is not read again while it stays as it is.
    EXPECT_EQ(Build(options).read, 0u);
}

TEST_F(ContentIndexTest, ArchivesAreReadEntryByEntryAndLeaveNothingBehind) {
    RarWriter rar;
    rar.AddDirectory("ПРАВИЛА");
    rar.AddFile("ПРАВИЛА/Кровли.txt", "Рулонная кровля.");
    rar.AddFile("picture.bin", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
    rar.AddFile("b.txt", "Огнестойкость перекрытий.");
    Add("doc.rar", rar.Build(), "Архив");
    rar.SetStub(RarWriter::SfxStub(0x400));
    Add("doc.exe", rar.Build());
    // An entry that its reader fails on is removed as well.
    Add("bad.rar", RarWriter().AddFile("x.docx", "PK\x03\x04" + std::string(26, '\xFF')).Build());
    const IndexSummary summary = Build();
    EXPECT_EQ(summary.documents, 3u);
    EXPECT_EQ(summary.archives, 3u);
    EXPECT_EQ(summary.failures, (std::map<std::string, std::size_t>{{"damaged", 1}}));
    EXPECT_EQ(Found("кровля огнестойкость"), (std::set<std::string>{"doc.rar", "doc.exe"}));
    EXPECT_EQ(ScratchDir::Tree(dir.Temp()), std::set<std::string>{});
}

// The entries share the archive's time: a reader of one gets no more than what is left of it,
// and once it has run out the entries after are not read.
TEST(ArchiveText, TheEntriesShareTheArchivesTime) {
    ScratchDir dir;
    const std::string busy = PdfOfPages(ManyLines(100000), 2000);
    const std::string path = dir.Put("doc.rar", RarWriter()
                                                    .AddFile("a.txt", "Кровля.")
                                                    .AddFile("b.pdf", busy)
                                                    .AddFile("c.pdf", busy)
                                                    .Build());
    ExtractLimits limits;
    limits.archiveTimeLimit = std::chrono::milliseconds(600);
    TempDirectory temp;
    const auto started = std::chrono::steady_clock::now();
    const ExtractedText text = ArchiveText(path, limits, temp);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(text.status, ExtractStatus::TimedOut) << text.reason;
    EXPECT_EQ(text.reason, "the entries took longer than an archive may; not read from c.pdf on");
    EXPECT_EQ(text.text, "Кровля.\n\n");
}

// An entry that claims more than an entry may be is not unpacked at all; what came before it
// is kept, and the archive is recorded as cut off.
TEST(ArchiveText, AnEntryTooLargeIsNotUnpacked) {
    ScratchDir dir;
    RarWriter rar;
    rar.AddFile("a.txt", "Кровля.");
    rar.AddFile("big.txt", std::string(4000, 'x'));
    rar.AddFile("c.txt", "Огнестойкость.");
    const std::string path = dir.Put("doc.rar", rar.Build());
    TempDirectory temp;
    const ExtractedText text = ArchiveText(path, {}, temp, 1000);
    EXPECT_EQ(text.status, ExtractStatus::Truncated);
    EXPECT_EQ(text.text, "Кровля.\n\n");
    EXPECT_EQ(text.reason, "big.txt: 4000 bytes, larger than an entry may be");
    EXPECT_EQ(ScratchDir::Tree(dir.Temp()),
              (std::set<std::string>{temp.Path().substr(dir.Temp().size() + 1)}));
}

TEST_F(ContentIndexTest, ACancelledBuildKeepsTheBatchesWrittenAndDropsTheOneUnderWay) {
    for (int i = 0; i < 6; ++i)
        Add("f" + std::to_string(i) + ".txt", "Кровля номер " + std::to_string(i));
    // Cancelled when the first file is written: with batches of one it is committed, with
    // batches of two its batch is dropped.
    for (const std::size_t batch : {1u, 2u}) {
        fs::remove_all(indexPath);
        IndexOptions options;
        options.threads = 1;
        options.batchDocuments = batch;
        std::atomic<bool> cancel{false};
        const IndexSummary cancelled =
            Build(options, &cancel, [&](const IndexProgress&) { cancel = true; });
        EXPECT_TRUE(cancelled.cancelled);
        EXPECT_EQ(cancelled.documents, batch == 1 ? 1u : 0u) << batch;

        cancel = false;
        const IndexSummary rest = Build(options, &cancel);
        EXPECT_FALSE(rest.cancelled);
        EXPECT_EQ(rest.read, 6u - cancelled.documents) << batch;
        EXPECT_EQ(rest.documents, 6u);
    }
}

// A file that takes too long is recorded as timed out and read again only once it changes,
// not on every build.
TEST_F(ContentIndexTest, AFileThatTimedOutIsReadAgainOnlyWhenItChanges) {
    Add("busy.pdf", PdfOfPages(ManyLines(100000), 2000));
    IndexOptions options;
    options.limits.childTimeLimit = std::chrono::milliseconds(300);
    const IndexSummary first = Build(options);
    EXPECT_EQ(first.failures, (std::map<std::string, std::size_t>{{"timed-out", 1}}));
    EXPECT_EQ(Build(options).read, 0u);

    Write("busy.pdf", PdfOfPages("BT /F1 12 Tf 10 10 Td (roofing) Tj ET", 1));
    // A short limit would time out even this page on a loaded machine, as the helper starts.
    options.limits.childTimeLimit = std::chrono::seconds(30);
    const IndexSummary changed = Build(options);
    EXPECT_EQ(changed.read, 1u);
    EXPECT_TRUE(changed.failures.empty());
    EXPECT_EQ(Found("roofing"), (std::set<std::string>{"busy.pdf"}));
}

// Cancelling stops the reader of a file under way, instead of waiting for it to end.
TEST_F(ContentIndexTest, CancellingStopsTheFileUnderWay) {
    Add("busy.pdf", PdfOfPages(ManyLines(100000), 2000));
    std::atomic<bool> cancel{false};
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const IndexSummary summary = Build({}, &cancel);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.documents, 0u);
}

// However small the memory a build may take, it reads everything, on as many threads as it
// has, committing as often as it must: no thread waits for memory that only it could free.
TEST_F(ContentIndexTest, ABuildGoesOnWithoutMemoryToSpare) {
    for (int i = 0; i < 40; ++i)
        Add("f" + std::to_string(i) + ".txt", "Кровля номер " + std::to_string(i));
    IndexOptions options;
    options.threads = 4;
    options.memoryBytes = 1;
    const IndexSummary summary = Build(options);
    EXPECT_EQ(summary.read, 40u);
    EXPECT_EQ(summary.documents, 40u);
    EXPECT_EQ(Search("кровля").size(), 40u);
}

// A text of more distinct words than a real document has, such as random letters, costs
// memory per word until it is committed: it is indexed up to a bound, and kept up to there.
TEST_F(ContentIndexTest, ATextOfTooManyDistinctWordsIsIndexedUpToTheBound) {
    std::string text;
    for (int i = 0; i < 320000; ++i) {
        for (int n = i + 26 * 26 * 26; n > 0; n /= 26)
            text += static_cast<char>('a' + n % 26);
        text += ' ';
    }
    Add("random.txt", text + "кровля");
    const IndexSummary summary = Build();
    ASSERT_EQ(summary.failed.size(), 1u);
    EXPECT_EQ(summary.failed[0].status, "truncated");
    EXPECT_EQ(summary.failed[0].reason, "indexed up to 250000 distinct words");
    EXPECT_LT(summary.textBytes, text.size());
    EXPECT_TRUE(Found("кровля").empty());
}

TEST_F(ContentIndexTest, AnIndexHeldByAnotherBuildIsRefused) {
    Add("a.txt", "Кровля.");
    Build();
    const auto kind = [this] {
        try {
            Build();
        } catch (const IndexError& e) {
            return std::optional<IndexError::Kind>(e.GetKind());
        }
        return std::optional<IndexError::Kind>();
    };
    Xapian::WritableDatabase holder(indexPath, Xapian::DB_OPEN);
    EXPECT_EQ(kind(), IndexError::Kind::Locked);
    holder.close();
    TempDir::Write(dir.Root() + "/file", "x");
    indexPath = dir.Root() + "/file/nemra.idx";
    EXPECT_EQ(kind(), IndexError::Kind::CannotCreate);
}

// The key table is as large as the documents the index holds: one document at the largest id
// there is costs what it costs at id 2, at the window's start as in a search.
TEST_F(ContentIndexTest, ADocumentAtAHugeIdCostsOnlyItself) {
    Add("a.txt", "Кровля.");
    Add("b.txt", "Кровля и фундамент.");
    Build();
    {
        Xapian::WritableDatabase db(indexPath, Xapian::DB_OPEN);
        const Xapian::Document moved =
            Xapian::Document::unserialise(db.get_document(2).serialise());
        db.delete_document(2);
        db.replace_document(4000000000u, moved);
        db.commit();
    }
    EXPECT_EQ(Found("кровля"), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Found("фундамент"), (std::set<std::string>{"b.txt"}));
    std::optional<IndexError> error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << (error ? error->what() : "");
    const TextSearch search = index->Search(SearchQuery::ForSearchText(W("кровля")));
    ASSERT_EQ(search.Size(), 2u);
    for (std::size_t i = 0; i < search.Size(); ++i)
        EXPECT_LT(search.DocumentNumber(i), 2u);  // what IndexKeyMap sizes its memory by
    EXPECT_EQ(Build().unchanged, 2u);
}

// However an index is damaged, it costs content search and nothing else: opening it gives an
// error or an index, a search an answer or an IndexError, a snippet some text or none.
TEST_F(ContentIndexTest, ADamagedIndexNeverTakesTheProgramDown) {
    Add("a.txt", "Кровля из рулонных материалов.");
    Add("b.txt", "Снеговая нагрузка на кровлю.");
    Build();
    const std::string good = dir.Root() + "/good.idx";
    fs::copy(indexPath, good);
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(good))
        files.push_back(e.path().filename().string());
    for (const std::string& file : files) {
        for (const bool truncate : {true, false}) {
            const std::string label = file + (truncate ? " cut in half" : " overwritten");
            fs::remove_all(indexPath);
            fs::copy(good, indexPath);
            const std::string path = indexPath + "/" + file;
            const std::uintmax_t size = fs::file_size(path);
            if (truncate) {
                fs::resize_file(path, size / 2);
            } else {
                TempDir::Write(path, std::string(size, '\xff'));
            }
            std::optional<IndexError> error;
            std::unique_ptr<ContentIndex> index;
            ASSERT_NO_THROW(index = ContentIndex::Open(indexPath, error)) << label;
            if (!index) {
                EXPECT_TRUE(error) << label;
                continue;
            }
            try {
                const std::optional<CatalogTextSearchResult> result =
                    SearchCatalogText(catalog, *index, W("кровля"));
                for (const TextMatch& m : result->matches)
                    ASSERT_NO_THROW(result->search.Snippet(m.hit)) << label;
            } catch (const IndexError& e) {
                EXPECT_NE(std::string(e.what()), "") << label;
            }
        }
    }
}

// A link in the library may lead anywhere on the machine; the index, which ships with the
// library, carries only what lies inside it.
TEST_F(ContentIndexTest, LinksAreReadOnlyWhenTheyLeadIntoTheLibrary) {
    const std::string outside = dir.Root() + "/outside";
    fs::create_directory(outside);
    TempDir::Write(outside + "/secret.txt", "Пароль от кровли.");
    const std::string norms = dir.In() + "/Нормы/";
    Add("inside.txt", "Кровля внутри.");
    Add("moved.txt", "Кровля была здесь.");
    folder->AddFile(W("alias.txt"));
    fs::create_symlink("inside.txt", norms + "alias.txt");
    folder->AddFile(W("secret.txt"));
    fs::create_symlink(outside + "/secret.txt", norms + "secret.txt");
    CatalogFolder* linked = catalog.FindOrCreateFolder(W("Внешняя"));
    catalog.RebuildFolders();
    fs::create_directory_symlink(outside, dir.In() + "/Внешняя");
    linked->AddFile(W("secret.txt"));

    const IndexSummary first = Build();
    EXPECT_EQ(first.outside, 2u);
    EXPECT_EQ(Found("кровля"), (std::set<std::string>{"inside.txt", "moved.txt", "alias.txt"}));
    EXPECT_EQ(Found("пароль"), (std::set<std::string>{}));

    // A document made a link that leads out is dropped.
    fs::remove(norms + "moved.txt");
    fs::create_symlink(outside + "/secret.txt", norms + "moved.txt");
    const IndexSummary second = Build();
    EXPECT_EQ(second.outside, 3u);
    EXPECT_EQ(second.removed, 1u);
    EXPECT_EQ(Found("кровля"), (std::set<std::string>{"inside.txt", "alias.txt"}));

    // The library as a catalog made elsewhere spells it, in another letter case.
    catalog.SetName(W(dir.Root() + "/IN"));
    const IndexSummary third = Build();
    EXPECT_EQ(third.outside, 3u);
    EXPECT_EQ(third.removed, 0u);
}

// The look at a file's real path when the build starts may be stale when it is read: a link
// put in its place meanwhile is caught on the open file.
TEST_F(ContentIndexTest, AFileTurnedIntoALinkOutWhileTheBuildRunsIsNotRead) {
    const std::string secret = dir.Root() + "/secret.txt";
    TempDir::Write(secret, "Пароль от кровли.");
    Add("a.txt", "Кровля первая.");
    Add("b.txt", "Кровля вторая.");
    IndexOptions options;
    options.threads = 1;
    bool swapped = false;
    const IndexSummary summary = Build(options, nullptr, [&](const IndexProgress& progress) {
        if (swapped || progress.done != 1)
            return;
        // The file not read yet becomes a link to a file outside the library.
        const std::string next = progress.current == "Нормы/a.txt" ? "b.txt" : "a.txt";
        const std::string path = dir.In() + "/Нормы/" + next;
        fs::remove(path);
        fs::create_symlink(secret, path);
        swapped = true;
    });
    ASSERT_TRUE(swapped);
    EXPECT_EQ(Found("пароль"), (std::set<std::string>{}));
    ASSERT_EQ(summary.failed.size(), 1u);
    EXPECT_EQ(summary.failed[0].reason, "leads out of the library");
}

// A query may not ask more than kMaxTextQueryTerms terms or kMaxTextQueryDepth levels:
// beyond them it is refused at once with a message, and up to them it is answered.
TEST_F(ContentIndexTest, QueriesBeyondTheBoundsAreRefusedTheRestAnswered) {
    Add("a.txt", "Кровля из рулонных материалов.");
    Add("b.txt", "Фундаменты.");
    Build();
    const auto join = [](std::size_t n, const std::string& word, const std::string& separator) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += (i ? separator : "") + word + std::to_string(i);
        return text;
    };
    const auto repeat = [](std::size_t n, const std::string& text) {
        std::string all;
        for (std::size_t i = 0; i < n; ++i)
            all += text;
        return all;
    };
    // Operators alternating `levels` deep: кровля&(кровля|(кровля&(...))).
    const auto nested = [](std::size_t levels) {
        std::string text = "кровля";
        for (std::size_t level = 1; level < levels; ++level)
            text = std::string("кровля") + (level % 2 ? "&(" : "|(") + text + ")";
        return text;
    };
    const std::size_t terms = kMaxTextQueryTerms;
    const struct {
        std::string query;
        std::set<std::string> found;  // when answered
        bool refused;
    } rows[] = {
        {"кровля | " + join(terms - 1, "w", " | "), {"a.txt"}, false},
        {"кровля | " + join(terms, "w", " | "), {}, true},
        {join(terms + 1, "ч", "-"), {}, true},  // one word the index splits
        {"\"" + join(terms + 1, "w", " ") + "\"", {}, true},
        {repeat(30000, "a&("), {}, true},
        {repeat(terms, "кровля&("), {"a.txt"}, false},               // one AND, however nested
        {"кровля " + join(terms - 1, "-w", " "), {"a.txt"}, false},  // exclusions add no depth
        {nested(kMaxTextQueryDepth), {"a.txt"}, false},
        {nested(kMaxTextQueryDepth + 1), {}, true},
        {repeat(terms, "\".\" | ") + "кровля", {}, true},  // a word of no term counts as one
    };
    for (const auto& row : rows) {
        const std::string label = row.query.substr(0, 60);
        if (!row.refused) {
            EXPECT_EQ(Found(row.query), row.found) << label;
            continue;
        }
        std::optional<IndexError> error;
        const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
        try {
            SearchCatalogText(catalog, *index, W(row.query));
            ADD_FAILURE() << label << ": answered";
        } catch (const IndexError& e) {
            EXPECT_EQ(e.GetKind(), IndexError::Kind::QueryTooLarge) << label;
        }
    }
}

TEST(ContentIndexOpen, NoIndexIsNoError) {
    ScratchDir dir;
    std::optional<IndexError> error = IndexError(IndexError::Kind::Damaged, "stale");
    EXPECT_EQ(ContentIndex::Open(dir.Root() + "/none.idx", error), nullptr);
    EXPECT_FALSE(error);
    fs::create_directory(dir.Root() + "/empty.idx");
    EXPECT_EQ(ContentIndex::Open(dir.Root() + "/empty.idx", error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), IndexError::Kind::EmptyDirectory);
}

TEST(NextTextMatch, StepsInTheListedOrderWithoutWrapping) {
    CatalogFolder folder("f");
    for (const char* name : {"a", "b", "c", "d"})
        folder.AddFile(name);
    // Listed best first: c, a, d; b is no match.
    const std::vector<TextMatch> matches = {
        {FileRef(&folder, 2), 0}, {FileRef(&folder, 0), 1}, {FileRef(&folder, 3), 2}};
    const CatalogFile* file = folder.files.data();
    const struct {
        const CatalogFile* selected;
        bool edited;
        std::optional<std::size_t> next;
    } cases[] = {
        {nullptr, false, 0},              // nothing selected: the first
        {&file[2], false, 1},             // after c comes a
        {&file[0], false, 2},             //
        {&file[3], false, std::nullopt},  // d is the last
        {&file[1], false, 0},             // b is no match: from the start
        {&file[0], true, 0},              // the text was edited: from the start
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextTextMatch(matches, c.selected ? &folder : nullptr, c.selected, c.edited),
                  c.next);
    }
    EXPECT_EQ(NextTextMatch({}, nullptr, nullptr, false), std::nullopt);
}

}  // namespace
}  // namespace nemra
