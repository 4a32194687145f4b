#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "support/CatalogGenerator.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

std::vector<std::string> ChildNames(const CatalogFolder& f) {
    std::vector<std::string> names;
    for (const auto& c : f.children)
        names.push_back(c->name);
    return names;
}

// The folder named by a path of child names from `from`, or null.
const CatalogFolder* Child(const CatalogFolder& from, std::vector<std::string> path) {
    const CatalogFolder* f = &from;
    for (const auto& n : path) {
        const CatalogFolder* next = nullptr;
        for (const auto& c : f->children) {
            if (c->name == n)
                next = c.get();
        }
        if (!next)
            return nullptr;
        f = next;
    }
    return f;
}

struct FindCase {
    const char* label;
    const char* rootName;
    std::vector<const char*> calls;         // paths passed, in order, on the root
    std::vector<std::string> resultPath;    // child names from the root to the last result
    std::vector<std::string> rootChildren;  // the root's children afterwards
};

TEST(FindOrCreateFolder, Paths) {
    const std::vector<FindCase> cases = {
        {"full path", "D:\\LIB", {"D:\\LIB\\NORM\\Part1"}, {"NORM", "Part1"}, {"NORM"}},
        {"relative path", "D:\\LIB", {"NORM\\Part1"}, {"NORM", "Part1"}, {"NORM"}},
        {"same folder for three spellings",
         "D:\\LIB",
         {"D:\\LIB\\NORM\\Part1", "NORM\\Part1", "norm\\PART1"},
         {"NORM", "Part1"},
         {"NORM"}},
        {"root itself", "D:\\LIB", {"d:\\lib"}, {}, {}},
        {"child bearing its parent's name", "D:\\LIB", {"NORM\\NORM"}, {"NORM", "NORM"}, {"NORM"}},
        {"full path with repeated name",
         "D:\\LIB",
         {"D:\\LIB\\NORM\\NORM"},
         {"NORM", "NORM"},
         {"NORM"}},
        {"prefix without separator is a child",
         "D:\\LIB",
         {"D:\\LIBRARY\\X"},
         {"D:\\LIBRARY", "X"},
         {"D:\\LIBRARY"}},
        {"empty path on a named folder", "D:\\LIB", {""}, {""}, {""}},
        {"trailing separator", "D:\\LIB", {"NORM\\"}, {"NORM", ""}, {"NORM"}},
        {"empty path on an unnamed root", "", {""}, {}, {}},
        {"first spelling kept", "", {"Norm", "NORM"}, {"Norm"}, {"Norm"}},
        {"children in name order", "", {"b", "Б", "A", "ё", "1"}, {"1"}, {"1", "A", "b", "ё", "Б"}},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        catalog.name = W(c.rootName);
        CatalogFolder* last = nullptr;
        for (const char* p : c.calls) {
            last = catalog.FindOrCreateFolder(W(p));
            ASSERT_NE(last, nullptr) << c.label;
        }
        std::vector<std::string> resultPath;
        for (const auto& n : c.resultPath)
            resultPath.push_back(W(n.c_str()));
        EXPECT_EQ(last, Child(catalog, resultPath)) << c.label;
        std::vector<std::string> rootChildren;
        for (const auto& n : c.rootChildren)
            rootChildren.push_back(W(n.c_str()));
        EXPECT_EQ(ChildNames(catalog), rootChildren) << c.label;
        for (const CatalogFolder* f = last; f && f != &catalog; f = f->parent) {
            ASSERT_NE(f->parent, nullptr) << c.label;
        }
    }
}

TEST(FindOrCreateFolder, InsertingIntoLoadedOrderSortsTheChildren) {
    // A loaded catalog keeps the stored order; a new child puts the list into name order.
    Catalog catalog;
    for (int depth : {1, 1})
        catalog.AddUnlinkedFolder()->depth = depth;
    catalog.folders[1]->name = "b";
    catalog.folders[2]->name = "a";
    ASSERT_TRUE(catalog.LinkFolders());
    ASSERT_EQ(ChildNames(catalog), (std::vector<std::string>{"b", "a"}));
    catalog.FindOrCreateFolder("c");
    EXPECT_EQ(ChildNames(catalog), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FindOrCreateChildren, GivesWhatOneCallPerNameGives) {
    const struct {
        const char* label;
        std::vector<const char*> existing;  // children as stored, not re-sorted
        std::vector<const char*> names;
        std::vector<const char*> results;  // names of the children returned
        std::vector<const char*> children;
    } cases[] = {
        {"found ignoring case, new ones merged in name order",
         {"A", "b"},
         {"a", "C", "c", "Б", "b"},
         {"A", "C", "C", "Б", "b"},
         {"A", "C", "b", "Б"}},
        {"stored order is replaced by name order", {"b", "a"}, {"c"}, {"c"}, {"a", "b", "c"}},
        {"stored order stays when nothing is added", {"b", "a"}, {"B"}, {"b"}, {"b", "a"}},
        {"the first of equal stored names", {"Norm", "NORM"}, {"norm"}, {"Norm"}, {"Norm", "NORM"}},
        {"no names", {"x"}, {}, {}, {"x"}},
        {"into no children", {}, {"ё", "Ё", "1"}, {"ё", "ё", "1"}, {"1", "ё"}},
    };
    for (const auto& c : cases) {
        Catalog one;
        Catalog batch;
        for (Catalog* catalog : {&one, &batch}) {
            for (const char* name : c.existing)
                catalog->children.push_back(std::make_unique<CatalogFolder>(W(name), catalog));
        }
        std::vector<std::string> names;
        for (const char* name : c.names)
            names.push_back(W(name));
        std::vector<std::string> oneResults;
        for (const std::string& name : names)
            oneResults.push_back(one.FindOrCreateChild(name)->name);
        const std::vector<CatalogFolder*> found =
            batch.FindOrCreateChildren(std::vector<std::string_view>(names.begin(), names.end()));
        std::vector<std::string> results;
        for (const CatalogFolder* f : found) {
            EXPECT_EQ(f->parent, &batch) << c.label;
            results.push_back(f->name);
        }
        std::vector<std::string> expected;
        for (const char* name : c.results)
            expected.push_back(W(name));
        EXPECT_EQ(results, expected) << c.label;
        EXPECT_EQ(results, oneResults) << c.label;
        expected.clear();
        for (const char* name : c.children)
            expected.push_back(W(name));
        EXPECT_EQ(ChildNames(batch), expected) << c.label;
        EXPECT_EQ(ChildNames(batch), ChildNames(one)) << c.label;
        // The same name twice gives the same folder.
        for (size_t i = 0; i < found.size(); ++i) {
            for (size_t k = 0; k < i; ++k)
                EXPECT_EQ(found[i] == found[k], results[i] == results[k]) << c.label;
        }
    }
}

TEST(NameOrder, SortFilesIsCaseSensitiveByteOrder) {
    std::vector<CatalogFile> files;
    for (const char* n : {"b", "A", "Б", "a", "я", "ab", "Ё", "10"})
        files.emplace_back(W(n));
    SortFiles(files);
    std::vector<std::string> names;
    for (const auto& f : files)
        names.push_back(f.name);
    std::vector<std::string> expected;
    for (const char* n : {"10", "A", "a", "ab", "b", "Ё", "Б", "я"})
        expected.push_back(W(n));
    EXPECT_EQ(names, expected);
}

std::vector<std::string> FileNames(const CatalogFolder& f) {
    std::vector<std::string> names;
    for (const CatalogFile& file : f.files)
        names.push_back(file.name);
    return names;
}

// A folder read from a catalog file keeps the stored order, which need not be name order.
TEST(InsertFile, LeavesTheFilesInNameOrder) {
    struct Case {
        const char* label;
        std::vector<std::string> before;
        const char* inserted;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"empty folder", {}, "a.doc", {"a.doc"}},
        {"between", {"a.doc", "c.doc"}, "b.doc", {"a.doc", "b.doc", "c.doc"}},
        {"first and byte order", {"a.doc", "b.doc"}, "Z.DOC", {"Z.DOC", "a.doc", "b.doc"}},
        {"last", {"a.doc"}, "\xc0.doc", {"a.doc", "\xc0.doc"}},
        {"a name it already has", {"a.doc", "b.doc"}, "a.doc", {"a.doc", "a.doc", "b.doc"}},
        {"stored order sorted", {"c.doc", "a.doc"}, "b.doc", {"a.doc", "b.doc", "c.doc"}},
    };
    for (const Case& c : cases) {
        CatalogFolder folder("F");
        for (const std::string& name : c.before)
            folder.files.emplace_back(name);
        CatalogFile file(c.inserted);
        file.description = "new";
        folder.InsertFile(std::move(file));
        EXPECT_EQ(FileNames(folder), c.after) << c.label;
        EXPECT_EQ(std::count_if(folder.files.begin(), folder.files.end(),
                                [](const CatalogFile& f) { return f.description == "new"; }),
                  1)
            << c.label;
    }
}

TEST(EraseFile, RemovesOnlyARecordOfItsOwnFolder) {
    CatalogFolder folder("F");
    CatalogFolder other("G");
    for (const char* name : {"X", "X.EXE", "y.doc"})
        folder.files.emplace_back(name);
    other.files.emplace_back("X");

    EXPECT_FALSE(folder.EraseFile(&other.files[0]));
    EXPECT_FALSE(folder.EraseFile(nullptr));
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"X", "X.EXE", "y.doc"}));
    // The record pointed at, not the first of a similar name.
    EXPECT_TRUE(folder.EraseFile(&folder.files[1]));
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"X", "y.doc"}));
    EXPECT_TRUE(folder.EraseFile(&folder.files[1]));
    EXPECT_TRUE(folder.EraseFile(&folder.files[0]));
    EXPECT_TRUE(folder.files.empty());
    EXPECT_EQ(FileNames(other), std::vector<std::string>{"X"});
}

TEST(GetFullPath, JoinsNamesWithOneSeparator) {
    Catalog catalog;
    catalog.name = "D:\\LIB";
    CatalogFolder* part = catalog.FindOrCreateFolder("NORM\\Part1");
    EXPECT_EQ(catalog.GetFullPath(), "D:\\LIB\\");
    EXPECT_EQ(part->GetFullPath(), "D:\\LIB\\NORM\\Part1\\");
    catalog.name = "E:\\";  // already ends with a separator: no second one
    EXPECT_EQ(part->GetFullPath(), "E:\\NORM\\Part1\\");
    catalog.name.clear();  // an empty name adds nothing
    EXPECT_EQ(part->GetFullPath(), "NORM\\Part1\\");
    EXPECT_EQ(CatalogFolder::GetFullPath(nullptr), "(null)");
}

struct LinkCase {
    const char* label;
    std::vector<int> depths;  // of folders[1..]; the root has 0
    bool ok;
    // For a success: the parent's index in `folders` of each of folders[1..].
    std::vector<int> parents;
};

TEST(LinkFolders, DepthSequences) {
    std::vector<int> deep;
    for (int d = 1; d <= 256; ++d)
        deep.push_back(d);
    std::vector<int> tooDeep = deep;
    tooDeep.push_back(257);
    std::vector<int> deepParents;
    for (int i = 0; i < 256; ++i)
        deepParents.push_back(i);

    const std::vector<LinkCase> cases = {
        {"root alone", {}, true, {}},
        {"two children, the first with one", {1, 2, 1}, true, {0, 1, 0}},
        {"back up two levels", {1, 2, 3, 1}, true, {0, 1, 2, 0}},
        {"jump of two levels", {1, 2, 2, 1, 3}, false, {}},
        {"second folder at the root's level", {1, 2, 1, 0}, false, {}},
        {"first folder at the root's level", {0}, false, {}},
        {"first folder two levels down", {2}, false, {}},
        {"negative depth", {1, -1}, false, {}},
        {"256 levels below the root", deep, true, deepParents},
        {"257 levels below the root", tooDeep, false, {}},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        catalog.folders.push_back(&catalog);
        for (int d : c.depths)
            catalog.AddUnlinkedFolder()->depth = d;
        EXPECT_EQ(catalog.LinkFolders(), c.ok) << c.label;
        if (!c.ok)
            continue;  // whatever was linked is released with the catalog (ASan checks)
        for (size_t i = 1; i < catalog.folders.size(); ++i) {
            const CatalogFolder* f = catalog.folders[i];
            EXPECT_EQ(f->parent, catalog.folders[static_cast<size_t>(c.parents[i - 1])])
                << c.label << " folder " << i;
        }
        std::vector<CatalogFolder*> flat;
        catalog.Flatten(flat);
        EXPECT_EQ(flat, catalog.folders) << c.label;  // children appended in list order
    }
}

TEST(CatalogModel, DeletingASubtreeRebuildsTheList) {
    Catalog catalog;
    catalog.name = "L";
    catalog.FindOrCreateFolder("A\\B\\C")->files.emplace_back("c.rar");
    catalog.FindOrCreateFolder("A\\D");
    catalog.FindOrCreateFolder("E");
    catalog.files.emplace_back("stray.doc");
    catalog.RebuildFolders();
    ASSERT_EQ(catalog.folders.size(), 6u);
    EXPECT_TRUE(catalog.files.empty());  // the root never keeps files after a change

    CatalogFolder* b = catalog.FindOrCreateFolder("A\\B");
    EXPECT_TRUE(catalog.DeleteFolder(b));
    std::vector<std::string> names;
    std::vector<int> depths;
    for (const CatalogFolder* f : catalog.folders) {
        names.push_back(f->name);
        depths.push_back(f->depth);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"L", "A", "D", "E"}));
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 1}));

    EXPECT_FALSE(catalog.DeleteFolder(&catalog));
    Catalog other;
    CatalogFolder* foreign = other.FindOrCreateFolder("A");
    EXPECT_FALSE(catalog.DeleteFolder(foreign));
    EXPECT_EQ(other.children.size(), 1u);
}

TEST(CatalogModel, SwapMovesTheWholeTree) {
    Catalog a;
    GenerateCatalog(a, 200, 7);
    Catalog b;
    b.name = "other";
    const size_t folderCount = a.folders.size();
    a.Swap(b);
    EXPECT_TRUE(a.children.empty());
    ASSERT_EQ(b.folders.size(), folderCount);
    EXPECT_EQ(b.folders.front(), &b);
    for (const auto& child : b.children)
        EXPECT_EQ(child->parent, &b);
    EXPECT_EQ(a.name, "other");
}

TEST(CatalogGenerator, IsDeterministicAndShapedLikeALoadedCatalog) {
    Catalog a;
    Catalog b;
    GenerateCatalog(a, 1000, 42);
    GenerateCatalog(b, 1000, 42);
    size_t files = 0;
    int maxDepth = 0;
    ASSERT_EQ(a.folders.size(), b.folders.size());
    for (size_t i = 0; i < a.folders.size(); ++i) {
        const CatalogFolder* f = a.folders[i];
        EXPECT_EQ(f->name, b.folders[i]->name);
        ASSERT_EQ(f->files.size(), b.folders[i]->files.size());
        for (size_t k = 0; k < f->files.size(); ++k) {
            EXPECT_EQ(f->files[k].description, b.folders[i]->files[k].description);
        }
        if (i > 0) {
            EXPECT_EQ(f->depth, f->parent->depth + 1);
        }
        files += f->files.size();
        maxDepth = std::max(maxDepth, f->depth);
    }
    EXPECT_EQ(files, 1000u);
    EXPECT_GE(maxDepth, 3);
    EXPECT_LE(maxDepth, 5);
    EXPECT_FALSE(a.categories.empty());
}

}  // namespace
}  // namespace nemra
