#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xapian.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "index/ArchiveText.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndex.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "index/NextTextMatch.h"
#include "support/RarWriter.h"
#include "support/ScratchDir.h"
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
        std::string error;
        const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
        EXPECT_TRUE(index) << error;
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
    std::string error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << error;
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
    std::string error;
    EXPECT_EQ(ContentIndex::Open(indexPath, error), nullptr);
    EXPECT_NE(error.find("another format"), std::string::npos) << error;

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

    std::string error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << error;
    EXPECT_EQ(index->DocumentCount(), 3u);
    EXPECT_EQ(Cp1251ToUtf8(SearchCatalogText(catalog, *index, W("кровля"))->title),
              "Найдено 2 из 3");
}

TEST_F(ContentIndexTest, SnippetsArePlainTextWithTheMatchesMarked) {
    Add("markup.txt", "В тексте <b>кровля</b> & <i>кровли</i> стоят как есть.\n\nДалее.");
    Build();
    std::string error;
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
    std::string error;
    const std::unique_ptr<ContentIndex> one = ContentIndex::Open(indexPath, error);
    const std::unique_ptr<ContentIndex> four = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(one && four) << error;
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
    std::string error;
    const std::unique_ptr<ContentIndex> index = ContentIndex::Open(indexPath, error);
    ASSERT_TRUE(index) << error;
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
    const IndexSummary summary = Build();
    EXPECT_EQ(summary.documents, 2u);
    EXPECT_EQ(summary.archives, 2u);
    EXPECT_TRUE(summary.failures.empty());
    EXPECT_EQ(Found("кровля огнестойкость"), (std::set<std::string>{"doc.rar", "doc.exe"}));
    EXPECT_EQ(ScratchDir::Tree(dir.Temp()), std::set<std::string>{});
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

TEST_F(ContentIndexTest, AnIndexHeldByAnotherBuildIsRefused) {
    Add("a.txt", "Кровля.");
    Build();
    Xapian::WritableDatabase holder(indexPath, Xapian::DB_OPEN);
    EXPECT_THROW(Build(), IndexError);
    holder.close();
    TempDir::Write(dir.Root() + "/file", "x");
    indexPath = dir.Root() + "/file/nemra.idx";
    EXPECT_THROW(Build(), IndexError);
}

TEST(ContentIndexOpen, NoIndexIsNoError) {
    ScratchDir dir;
    std::string error = "stale";
    EXPECT_EQ(ContentIndex::Open(dir.Root() + "/none.idx", error), nullptr);
    EXPECT_EQ(error, "");
    fs::create_directory(dir.Root() + "/empty.idx");
    EXPECT_EQ(ContentIndex::Open(dir.Root() + "/empty.idx", error), nullptr);
    EXPECT_NE(error, "");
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
