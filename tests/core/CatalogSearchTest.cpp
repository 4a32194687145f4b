#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "list/CatalogMatcher.h"
#include "list/CatalogSearch.h"
#include "list/EntryMatches.h"
#include "list/FileRef.h"
#include "list/FolderPath.h"
#include "list/MatchText.h"
#include "list/NextMatch.h"
#include "list/RowOrder.h"
#include "list/SearchHistory.h"
#include "list/SearchText.h"
#include "support/CatalogGenerator.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

CatalogFile& AddFile(CatalogFolder& folder, const char* name, const char* description = "") {
    CatalogFile& f = folder.AddFile(W(name));
    folder.SetDescription(f, W(description));
    return f;
}

SearchQuery Query(const char* utf8) {
    return SearchQuery::ForSearchText(W(utf8));
}

TEST(MatchText, DropsTheLastFourCharactersOfTheName) {
    const struct {
        const char* name;
        const char* description;
        const char* text;
    } cases[] = {
        {"NORMA2.RAR", "Нормы", "NORMA2 Нормы"},
        {"ABCDE", "", "A "},
        {"ABCD", "", " "},
        {"ABC", "x", "ABC x"},
        {"", "", " "},
        {"SNIP.HTML", "a\r\nb", "SNIP. a\r\nb"},
    };
    CatalogFolder folder;
    for (const auto& c : cases) {
        EXPECT_EQ(MatchText(AddFile(folder, c.name, c.description)), W(c.text)) << c.name;
    }
    // The extension is not searched; the rest of the name is.
    const CatalogFile& norma = AddFile(folder, "NORMA2.RAR", "Нормы");
    EXPECT_FALSE(EntryMatches(Query("rar"), norma));
    EXPECT_TRUE(EntryMatches(Query("norma2"), norma));
    EXPECT_TRUE(EntryMatches(Query("НОРМЫ"), norma));
    // A name of four characters leaves a single blank for letters to miss.
    const CatalogFile& abcd = AddFile(folder, "ABCD");
    EXPECT_FALSE(EntryMatches(Query("abcd"), abcd));
    EXPECT_TRUE(EntryMatches(Query("\" \""), abcd));
}

// The matcher must give EntryMatches' answer for every entry of a batch: words crossing from
// one entry into the next, words crossing the blank between name and description, capitals
// of both alphabets, bytes that no capital folds to, texts long and short.
TEST(CatalogMatcher, AgreesWithEntryMatches) {
    const std::vector<std::string> pieces = {W("Кровля"),
                                             W("кровля"),
                                             W("КРОВ"),
                                             W("ё"),
                                             W("Ё"),
                                             W("е"),
                                             "2.01-85",
                                             "ab",
                                             "AB",
                                             "a",
                                             "b",
                                             " ",
                                             "\r\n",
                                             std::string(1, '\0'),
                                             std::string(1, char(0xA3)),
                                             std::string(1, char(0xBC)),
                                             std::string(1, char(0x81)),
                                             std::string(1, char(0x83)),
                                             ".RAR",
                                             ".doc",
                                             "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"};
    const std::vector<std::string> queries = {
        W("кровля"),
        W("кров 2.01"),
        "ab",
        "a | b -ab",
        W("\"я a\""),
        "\"ab b\"",
        W("ё"),
        W("е -ab"),
        std::string(1, char(0xBC)),
        std::string(1, char(0x83)) + "a",
        "\"\"",
        "(((",
        ")))",
        "x\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"",
        "A",
        "rar",
        "\" \"",
        W("ровл"),
        "-(a | b)",
    };
    std::mt19937 random(11);
    const auto makeText = [&](std::size_t maxPieces) {
        std::string text;
        const std::size_t n = random() % (maxPieces + 1);
        for (std::size_t i = 0; i < n; ++i)
            text += pieces[random() % pieces.size()];
        return text;
    };
    CatalogFolder folder;
    for (int i = 0; i < 3000; ++i) {
        CatalogFile& f = folder.AddFile(makeText(4));
        folder.SetDescription(f, makeText(6));
    }
    const CatalogFiles& files = folder.files;
    for (const std::string& q : queries) {
        SearchQuery query;
        query.Parse(ToLowerCp1251(q));
        CatalogMatcher matcher(query);
        std::size_t first = 0;
        std::size_t mismatches = 0;
        std::size_t matches = 0;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool full = matcher.Add(files[i]);
            // Batches of every size, the full one included.
            if (full || random() % 97 == 0 || i + 1 == files.size()) {
                const auto& bits = matcher.Evaluate();
                for (std::size_t k = 0; k < matcher.Count(); ++k) {
                    const bool expected = EntryMatches(query, files[first + k]);
                    matches += expected;
                    mismatches += CatalogMatcher::IsSet(bits, k) != expected;
                }
                first = i + 1;
                matcher.Clear();
            }
        }
        EXPECT_EQ(mismatches, 0u) << Cp1251ToUtf8(q);
        if (q != ")))") {
            EXPECT_GT(matches, 0u) << Cp1251ToUtf8(q);
        }
    }
}

// root (files r1, r2), A (a1, a2), A\B (b1), C (c1); `folders` in pre-order.
class SmallCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        catalog.SetName("/lib");
        a = catalog.FindOrCreateFolder("A");
        b = catalog.FindOrCreateFolder("A\\B");
        c = catalog.FindOrCreateFolder("C");
        e = catalog.FindOrCreateFolder("C\\E");
        e->SetDescription(W("пустая папка"));
        AddFile(*a, "A1.DOC", "Кровля 1");
        AddFile(*a, "A2.DOC", "стены");
        AddFile(*b, "B1.DOC", "КРОВЛЯ 2");
        AddFile(*c, "C1.DOC", "стены и кровля");
        catalog.RebuildFolders();  // gives up the root's files: they come after it
        AddFile(catalog, "R1.DOC", "кровля корень");
        AddFile(catalog, "R2.DOC", "прочее");
        ASSERT_EQ(catalog.folders.size(), 5u);
        ASSERT_EQ(catalog.folders[1], a);
        ASSERT_EQ(catalog.folders[2], b);
    }

    std::vector<std::string> Names(const CatalogSearchResult& result) {
        std::vector<std::string> names;
        for (const FileRef& ref : result.matches)
            names.push_back(Cp1251ToUtf8(ref.File()->Name()));
        return names;
    }

    Catalog catalog;
    CatalogFolder* a = nullptr;
    CatalogFolder* b = nullptr;
    CatalogFolder* c = nullptr;
    CatalogFolder* e = nullptr;  // no files
};

TEST_F(SmallCatalog, SearchWalksEveryFileInOrderRootIncluded) {
    const auto result = SearchCatalog(catalog, W("Кровля"));
    ASSERT_TRUE(result);
    EXPECT_EQ(Names(*result), (std::vector<std::string>{"R1.DOC", "A1.DOC", "B1.DOC", "C1.DOC"}));
    EXPECT_EQ(result->matches[2].folder, b);
    EXPECT_EQ(result->examined, 6u);
    // Cut at every folder and spread over threads, the root's files still come first.
    EXPECT_EQ(Names(SearchCatalog(catalog, Query("Кровля"), {1, 4})), Names(*result));

    // Folders are not tested by the search: "a" is only in the folder names.
    const auto none = SearchCatalog(catalog, W("\"a \""));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->matches.empty());
    EXPECT_EQ(none->examined, 6u);

    EXPECT_FALSE(SearchCatalog(catalog, std::string_view()));
}

// Nothing derived from names or descriptions outlives a call: every change made to the model,
// a text of the same length included, is seen by the next search and the next-name scan.
TEST_F(SmallCatalog, AnswersFollowEveryChangeOfTheModel) {
    const SearchQuery query = Query("кровля");
    EXPECT_EQ(SearchCatalog(catalog, query).matches.size(), 4u);

    a->SetDescription(a->files[0], W("Xровля 1"));  // the same length
    b->SetName(b->files[0], W("КРОВЛЯ.DOC"));
    b->SetDescription(b->files[0], "");
    AddFile(*c, "C2.DOC", "кровля ещё");
    catalog.files.erase(catalog.files.begin());
    const auto after = SearchCatalog(catalog, query);
    EXPECT_EQ(Names(after), (std::vector<std::string>{"КРОВЛЯ.DOC", "C1.DOC", "C2.DOC"}));
    EXPECT_EQ(after.examined, 6u);

    const NextMatch next = FindNextMatch(catalog, query, nullptr, std::nullopt, false);
    EXPECT_EQ(next.folder, b);
    a->SetName(W("КРОВЛЯ"));  // a folder's name without its last four characters: "КР"
    EXPECT_EQ(FindNextMatch(catalog, Query("кр"), nullptr, std::nullopt, false).folder, a);
    EXPECT_EQ(FindNextMatch(catalog, Query("кр"), nullptr, std::nullopt, false).file, nullptr);
}

TEST_F(SmallCatalog, NextMatchStartsWhereTheSelectionIs) {
    struct Case {
        const char* what;
        const char* query;
        const CatalogFolder* start;
        std::optional<std::string> file;
        bool edited;
        const CatalogFolder* folder;  // expected; null: nothing
        const char* fileName;         // expected; null: the folder itself
    };
    const Case cases[] = {
        {"root: second folder, root files skipped", "кровля", &catalog, std::nullopt, false, a,
         "A1.DOC"},
        {"no folder is the root", "кровля", nullptr, std::nullopt, false, a, "A1.DOC"},
        {"edited text starts over", "кровля", c, std::string("C1.DOC"), true, a, "A1.DOC"},
        {"selected file: next file of its folder", "стены", a, std::string("A1.DOC"), false, a,
         "A2.DOC"},
        {"after the last file the folder", "a", a, std::string("A2.DOC"), false, a, nullptr},
        {"folder current: its files skipped", "стены", a, std::nullopt, false, c, "C1.DOC"},
        {"after a folder match: next folder", "\"b \"", a, std::nullopt, false, b, nullptr},
        {"name compared exactly", "стены", a, std::string("a1.doc"), false, c, "C1.DOC"},
        {"only match before: nothing", "стены", c, std::string("C1.DOC"), false, nullptr, nullptr},
        {"root files are never found", "корень", &catalog, std::nullopt, false, nullptr, nullptr},
        {"last folder, no wrap-around", "кровля", c, std::nullopt, false, nullptr, nullptr},
        {"a folder without files is tested", "пустая", c, std::nullopt, false, e, nullptr},
    };
    for (const Case& t : cases) {
        std::optional<std::string_view> file;
        if (t.file)
            file = *t.file;
        const NextMatch m = FindNextMatch(catalog, Query(t.query), t.start, file, t.edited);
        EXPECT_EQ(m.folder, t.folder) << t.what;
        if (!t.fileName) {
            EXPECT_EQ(m.file, nullptr) << t.what;
        } else {
            ASSERT_NE(m.file, nullptr) << t.what;
            EXPECT_EQ(m.file->Name(), t.fileName) << t.what;
            EXPECT_EQ(&m.folder->files[m.fileIndex], m.file) << t.what;
        }
    }

    // A folder that is not in `folders` gives no position: start over.
    CatalogFolder stranger;
    EXPECT_EQ(FindNextMatch(catalog, Query("кровля"), &stranger, std::nullopt, false).folder, a);
}

TEST_F(SmallCatalog, RepeatedNextMatchStepsThroughCatalogOrder) {
    const SearchQuery query = Query("\"1\" | стены");
    std::vector<std::string> seen;
    const CatalogFolder* folder = nullptr;
    std::optional<std::string> file;
    for (int guard = 0; guard < 20; ++guard) {
        std::optional<std::string_view> selected;
        if (file)
            selected = *file;
        const NextMatch m = FindNextMatch(catalog, query, folder, selected, false);
        if (!m.Found())
            break;
        seen.push_back(m.file ? std::string(m.file->Name())
                              : "[" + std::string(m.folder->Name()) + "]");
        folder = m.folder;
        file = m.file ? std::optional<std::string>(m.file->Name()) : std::nullopt;
    }
    // A1.DOC has "1" in its name; B1.DOC too; folders only match "1" in none.
    EXPECT_EQ(seen, (std::vector<std::string>{"A1.DOC", "A2.DOC", "B1.DOC", "C1.DOC"}));
}

// Over a catalog big enough for many batches, the search and the next-name scan must give
// what testing every entry on its own with EntryMatches gives.
TEST(CatalogScans, AgreeWithTestingEachEntry) {
    Catalog catalog;
    GenerateCatalog(catalog, 6000, 3);
    for (const char* q : {"кровл", "снип -кровли", "\"и к\" | iso", "-(а | е)", "кровли 1"}) {
        const SearchQuery query = Query(q);
        std::vector<std::pair<const CatalogFolder*, std::size_t>> expected;
        for (CatalogFolder* folder : catalog.folders) {
            for (std::size_t i = 0; i < folder->files.size(); ++i) {
                if (EntryMatches(query, folder->files[i]))
                    expected.emplace_back(folder, i);
            }
        }
        // However the folders are cut and spread over threads (a part of one folder or of
        // many, more parts than threads, more threads than parts), the matches come in
        // catalog order, each once.
        const SearchSplit splits[] = {{}, {1, 4}, {97, 3}, {1000, 16}, {100000, 8}, {50, 1}};
        for (const SearchSplit& split : splits) {
            const CatalogSearchResult result = SearchCatalog(catalog, query, split);
            std::vector<std::pair<const CatalogFolder*, std::size_t>> got;
            for (const FileRef& ref : result.matches)
                got.emplace_back(ref.folder, ref.index);
            EXPECT_EQ(got, expected) << q << " in parts of " << split.partFiles;
            EXPECT_EQ(result.examined, 6000u);
        }

        // Repeated next-name steps visit exactly the matching folders and files after the root.
        std::vector<const CatalogEntry*> stepsExpected;
        for (std::size_t k = 1; k < catalog.folders.size(); ++k) {
            CatalogFolder* folder = catalog.folders[k];
            for (const CatalogFile& file : folder->files) {
                if (EntryMatches(query, file))
                    stepsExpected.push_back(&file);
            }
            if (EntryMatches(query, *folder))
                stepsExpected.push_back(folder);
        }
        std::vector<const CatalogEntry*> steps;
        NextMatch m = FindNextMatch(catalog, query, nullptr, std::nullopt, false);
        while (m.Found() && steps.size() <= stepsExpected.size()) {
            steps.push_back(m.file ? static_cast<const CatalogEntry*>(m.file) : m.folder);
            std::optional<std::string_view> file;
            if (m.file)
                file = m.file->Name();
            m = FindNextMatch(catalog, query, m.folder, file, false);
        }
        EXPECT_EQ(steps, stepsExpected) << q;
    }
}

// A page of results is that slice of the whole list's order, equal names (in any case, in
// several folders and in one) in walk order, however the search is split.
TEST(CatalogScans, APageIsASliceOfTheWholeOrder) {
    Catalog catalog;
    GenerateCatalog(catalog, 6000, 5);
    for (const std::size_t k :
         {std::size_t{1}, catalog.folders.size() / 2, catalog.folders.size() - 1}) {
        catalog.folders[k]->AddFile(Utf8ToCp1251("Дубль кровли.rar"));
        catalog.folders[k]->AddFile(Utf8ToCp1251("ДУБЛЬ КРОВЛИ.RAR"));
    }
    for (const char* q : {"кровл", "дубль", "-(а | е)", "zzzz"}) {
        const SearchQuery query = Query(q);
        std::vector<FileRef> order = SearchCatalog(catalog, query, {1, 1}).matches;
        SortRowsByName(order);
        const std::size_t found = order.size();
        const std::pair<std::size_t, std::size_t> slices[] = {
            {0, 40},     {40, 40},       {0, 0}, {0, found + 10}, {found > 5 ? found - 5 : 0, 20},
            {found, 10}, {found + 1, 10}};
        for (const SearchSplit& split : {SearchSplit{}, SearchSplit{1, 4}, SearchSplit{97, 3}}) {
            for (const auto& [from, count] : slices) {
                const CatalogSearchPage page =
                    SearchCatalogPage(catalog, query, from, count, split);
                std::vector<std::pair<const CatalogFolder*, std::size_t>> got;
                std::vector<std::pair<const CatalogFolder*, std::size_t>> want;
                for (const FileRef& ref : page.rows)
                    got.emplace_back(ref.folder, ref.index);
                for (std::size_t i = from; i < std::min(found, from + count); ++i)
                    want.emplace_back(order[i].folder, order[i].index);
                EXPECT_EQ(got, want)
                    << q << " rows " << from << "+" << count << " in parts of " << split.partFiles;
                EXPECT_EQ(page.found, found);
                EXPECT_EQ(page.examined, 6006u);
            }
        }
    }
}

TEST(SearchText, TrimsAndNeedsThreeCharacters) {
    const struct {
        const char* text;
        const char* trimmed;
        bool accepted;
    } cases[] = {
        {"  ab  ", "ab", false}, {"abc", "abc", true},    {" \t\n\v\f\rабв\r\n", "абв", true},
        {"a b", "a b", true},    {"\t\t\t\t", "", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        std::string text = W(c.text);
        EXPECT_EQ(CheckSearchText(text), c.accepted) << c.text;
        EXPECT_EQ(text, W(c.trimmed)) << c.text;
    }
}

TEST(SearchHistory, NewestFirstNoTwoEqualIgnoringCase) {
    SearchHistory history;
    EXPECT_TRUE(history.Remember(W("кровля")));
    EXPECT_TRUE(history.Remember(W("стены")));
    EXPECT_FALSE(history.Remember(W("КРОВЛЯ")));
    EXPECT_TRUE(history.Remember(W("кровли")));
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{W("кровли"), W("стены"), W("кровля")}));
}

// The oldest text goes once the history is full; a text it still holds keeps its place.
TEST(SearchHistory, KeepsTheNewestWithinItsBound) {
    SearchHistory history;
    for (std::size_t i = 0; i < SearchHistory::kLimit + 2; ++i)
        EXPECT_TRUE(history.Remember("text " + std::to_string(i)));
    ASSERT_EQ(history.Entries().size(), SearchHistory::kLimit);
    EXPECT_EQ(history.Entries().front(), "text " + std::to_string(SearchHistory::kLimit + 1));
    EXPECT_EQ(history.Entries().back(), "text 2");
    EXPECT_FALSE(history.Remember("TEXT 2"));
    EXPECT_EQ(history.Entries().back(), "text 2");
}

// What was saved comes back as searches would have taken it: anything a search box could not
// have accepted, or a repeat, is passed over.
TEST(SearchHistory, RestoresWhatASearchWouldHaveKept) {
    SearchHistory history;
    history.Remember("lost");
    history.Restore(
        {W("кровля"), "ab", " padded ", W("КРОВЛЯ"), "line\nbreak", "tab\there", "", W("стены")});
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{W("кровля"), W("стены")}));

    std::vector<std::string> many;
    for (std::size_t i = 0; i < SearchHistory::kLimit + 5; ++i)
        many.push_back("query " + std::to_string(i));
    history.Restore(many);
    ASSERT_EQ(history.Entries().size(), SearchHistory::kLimit);
    EXPECT_EQ(history.Entries().front(), "query 0");
}

// Where a search result lives: the folders below the root, "/" for the root itself.
TEST(FolderPath, NamesTheFoldersBelowTheRoot) {
    Catalog catalog;
    CatalogFolder* sub = catalog.FindOrCreateFolder(W("Нормы/Часть 1"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(FolderPathBelowRoot(*sub), W("Нормы/Часть 1"));
    EXPECT_EQ(FolderColumnText(*sub), W("Нормы/Часть 1"));
    EXPECT_EQ(FolderPathBelowRoot(catalog), "");
    EXPECT_EQ(FolderColumnText(catalog), "/");
}

TEST(FileRef, KeepsNamingItsFileWhenTheFilesMove) {
    CatalogFolder folder("F");
    AddFile(folder, "B.DOC", "b");
    AddFile(folder, "D.DOC", "d");
    AddFile(folder, "D.DOC", "second d");
    const FileRef b(&folder, 0);
    const FileRef secondD(&folder, 2);

    CatalogFile first;
    folder.SetName(first, "A.DOC");
    folder.files.insert(folder.files.begin(), first);  // may reallocate
    ASSERT_NE(b.File(), nullptr);
    EXPECT_EQ(b.File()->Description(), "b");
    EXPECT_EQ(b.FileIndex(), 1u);

    SortFiles(folder.files);
    EXPECT_EQ(b.File(), &folder.files[1]);
    ASSERT_NE(secondD.File(), nullptr);  // still a D.DOC, though its place moved
    EXPECT_EQ(secondD.File()->Name(), "D.DOC");

    folder.files.erase(folder.files.begin() + 1);
    EXPECT_EQ(b.File(), nullptr);
    EXPECT_EQ(b.FileIndex(), FileRef::npos);
    EXPECT_EQ(FileRef().File(), nullptr);
}

TEST(FileRef, SortsByNameIgnoringCase) {
    CatalogFolder folder("F");
    for (const char* name : {"b.rar", "A.DOC", "Б.doc", "a"})
        AddFile(folder, name);
    std::vector<FileRef> refs;
    for (std::size_t i = 0; i < folder.files.size(); ++i)
        refs.emplace_back(&folder, i);
    SortByName(refs);
    std::vector<std::string> names;
    for (const FileRef& r : refs)
        names.push_back(Cp1251ToUtf8(r.File()->Name()));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A.DOC", "b.rar", "Б.doc"}));
}

}  // namespace
}  // namespace nemra
