/*
 * Checks the in-memory catalog tree: finding or creating folders by path, the texts of entries,
 * the order of files, linking folders by depth, and deleting or swapping whole trees. The tree
 * itself hangs on `children` and `parent`, while `folders` lists the same objects flat with the
 * root first; LinkFolders builds the tree from that list, and RebuildFolders makes the list from
 * the tree. Most tests run a table of rows, build a fresh Catalog or CatalogFolder for each and
 * compare names, order and pointers with the expected ones. One long test instead edits a single
 * folder at random against a plain map of what it should hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "support/CatalogGenerator.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// Inputs and expected names go through the same conversion, so every comparison is between CP1251
// bytes.
std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

// Keeps the stored order and does not sort, so comparing the result checks the order as well as
// the names.
std::vector<std::string> ChildNames(const CatalogFolder& f) {
    std::vector<std::string> names;
    for (const auto& c : f.children)
        names.emplace_back(c->Name());
    return names;
}

// The folder named by a path of child names from `from`, or null.
const CatalogFolder* Child(const CatalogFolder& from, std::vector<std::string> path) {
    // An empty path skips the loop and gives `from` itself, which the rows with an empty
    // resultPath rely on.
    const CatalogFolder* f = &from;
    for (const auto& n : path) {
        const CatalogFolder* next = nullptr;
        // The comparison is exact, unlike the lookup under test, so a folder created with the
        // wrong spelling is not found here. There is no break: of children with equal names the
        // last one is taken.
        for (const auto& c : f->children) {
            if (c->Name() == n)
                next = c.get();
        }
        if (!next)
            return nullptr;
        f = next;
    }
    return f;
}

// One row for the Paths test. Only the result of the last call is compared, but rootChildren is
// checked after all calls, so a duplicate made by an earlier call shows up there.
struct FindCase {
    const char* label;
    const char* rootName;
    std::vector<const char*> calls;         // paths passed, in order, on the root
    // An empty list stands for the root itself; a list holding one empty string stands for a child
    // whose name is empty.
    std::vector<std::string> resultPath;    // child names from the root to the last result
    std::vector<std::string> rootChildren;  // the root's children afterwards
};

TEST(FindOrCreateFolder, Paths) {
    // The root's name is cut from the front of a path only where the path ends or a separator
    // follows, ignoring case. "D:\LIB\NORM\Part1" leaves "NORM\Part1", but "D:\LIBRARY\X" stays
    // whole and gives a child called "D:\LIBRARY". An empty path equals the name of an unnamed
    // root and so gives that root; under a named root it makes a child with an empty name.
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
        catalog.SetName(W(c.rootName));
        CatalogFolder* last = nullptr;
        for (const char* p : c.calls) {
            last = catalog.FindOrCreateFolder(W(p));
            ASSERT_NE(last, nullptr) << c.label;
        }
        std::vector<std::string> resultPath;
        for (const auto& n : c.resultPath)
            resultPath.push_back(W(n.c_str()));
        // Pointers are compared, so the call must have returned the very folder that hangs in the
        // tree, not another one of the same name.
        EXPECT_EQ(last, Child(catalog, resultPath)) << c.label;
        std::vector<std::string> rootChildren;
        for (const auto& n : c.rootChildren)
            rootChildren.push_back(W(n.c_str()));
        EXPECT_EQ(ChildNames(catalog), rootChildren) << c.label;
        // Climbs from the result to the root. Without the assertion a null parent on the way would
        // end the loop quietly and the broken chain would pass.
        for (const CatalogFolder* f = last; f && f != &catalog; f = f->parent) {
            ASSERT_NE(f->parent, nullptr) << c.label;
        }
    }
}

TEST(FindOrCreateFolder, InsertingIntoLoadedOrderSortsTheChildren) {
    // A loaded catalog keeps the stored order; a new child puts the list into name order.
    Catalog catalog;
    // Two siblings directly below the root. The root takes place 0 in the list, so they are
    // folders[1] and folders[2].
    for (int depth : {1, 1})
        catalog.AddUnlinkedFolder()->depth = depth;
    catalog.folders[1]->SetName("b");
    catalog.folders[2]->SetName("a");
    ASSERT_TRUE(catalog.LinkFolders());
    ASSERT_EQ(ChildNames(catalog), (std::vector<std::string>{"b", "a"}));
    catalog.FindOrCreateFolder("c");
    EXPECT_EQ(ChildNames(catalog), (std::vector<std::string>{"a", "b", "c"}));
}

// Each row starts two equal catalogs and gives the names one by one to the first and all at once
// to the second. Both must return the same children and end with the same list.
TEST(FindOrCreateChildren, GivesWhatOneCallPerNameGives) {
    // In the first row "a" finds "A", "C" is new, "c" finds the "C" just added, "Б" is new and "b"
    // is found. Lookup ignores case but the order does not: "C" (0x43) comes before "b" (0x62),
    // and "Б" (0xC1) is last.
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
        // The children are put in directly, with their parent set by hand, because
        // FindOrCreateChild would sort them and the rows about stored order need it as given.
        for (Catalog* catalog : {&one, &batch}) {
            for (const char* name : c.existing)
                catalog->children.push_back(std::make_unique<CatalogFolder>(W(name), catalog));
        }
        std::vector<std::string> names;
        for (const char* name : c.names)
            names.push_back(W(name));
        std::vector<std::string> oneResults;
        for (const std::string& name : names)
            oneResults.emplace_back(one.FindOrCreateChild(name)->Name());
        // The views point into `names`, which therefore has to outlive the call.
        const std::vector<CatalogFolder*> found =
            batch.FindOrCreateChildren(std::vector<std::string_view>(names.begin(), names.end()));
        std::vector<std::string> results;
        for (const CatalogFolder* f : found) {
            EXPECT_EQ(f->parent, &batch) << c.label;
            results.emplace_back(f->Name());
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
            // Compares each pair in both directions: equal names must mean one folder, and
            // different names two. The name lists above cannot tell one folder returned twice from
            // two folders with one name.
            for (size_t k = 0; k < i; ++k)
                EXPECT_EQ(found[i] == found[k], results[i] == results[k]) << c.label;
        }
    }
}

// A setter may be handed a view of any text of the folder, the entry's own included: storage
// that let go of the old text before copying the new one would copy freed bytes.
TEST(EntryTexts, SettersTakeViewsOfTheFoldersOwnTexts) {
    CatalogFolder folder("Folder");
    CatalogFile& file = folder.AddFile("a.doc");
    EXPECT_EQ(file.Name(), "a.doc");
    EXPECT_TRUE(file.Description().empty());
    EXPECT_TRUE(file.Complexes().empty());
    EXPECT_EQ(file.flags, 0);

    folder.SetDescription(file, "first line\r\nsecond line of the file");
    folder.SetComplexes(file, std::vector<ComplexId>{3, 15, 301});
    // "first line" and the line break take 12 bytes, so the view starts at the second line, inside
    // the very text being replaced.
    folder.SetDescription(file, file.Description().substr(12));
    folder.SetName(file, file.Name().substr(0, 1));
    // Skips the first of {3, 15, 301} and takes two, again a view into the list being replaced.
    folder.SetComplexes(file, ComplexView(file.Complexes().data() + 1, 2));
    EXPECT_EQ(file.Description(), "second line of the file");
    EXPECT_EQ(file.Name(), "a");
    EXPECT_EQ(file.Complexes(), (std::vector<ComplexId>{15, 301}));

    // Across entries of the folder, the folder itself included.
    folder.SetDescription(folder.Name());
    // The name travels from the folder's name to its description and from there to the file, each
    // time as a view of a text already stored in this folder.
    folder.SetName(file, folder.Description());
    folder.SetComplexes(file.Complexes());
    EXPECT_EQ(folder.Description(), "Folder");
    EXPECT_EQ(file.Name(), "Folder");
    EXPECT_EQ(folder.Complexes(), file.Complexes());
    // Equal contents at different addresses: the folder got a copy of the list, not a share in the
    // file's.
    EXPECT_NE(folder.Complexes().data(), file.Complexes().data());
}

// The texts a file should have, kept beside the folder while it is edited.
struct Texts {
    std::string description;
    std::vector<ComplexId> complexes;
};

// Many edits of every kind on one folder, against a plain model of what each file should hold:
// no text is lost or mixed up when the store compacts (a file record filled before it goes
// into the folder included), and the storage stays within a small multiple of the most the
// texts ever took.
TEST(EntryTexts, ManyEditsKeepEveryTextAndBoundedStorage) {
    // The seed is fixed, so a failing step can be met again by running the test again.
    std::mt19937 random(12);
    // Gives 0 to n - 1. n must not be 0, which is why the erasing step below never empties the
    // folder.
    const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    CatalogFolder folder("Folder");
    std::map<std::string, Texts> expected;  // by file name; names are unique
    std::size_t serial = 0;
    // The number only grows, so a name is never reused, not even after its file is erased. The map
    // keyed by name depends on this.
    const auto newName = [&serial] { return "file" + std::to_string(serial++) + ".doc"; };
    const auto someText = [&](std::size_t longest) {
        return std::string(below(longest + 1), static_cast<char>('a' + below(26)));
    };
    // What the model holds, in the bytes the folder's texts take at the least.
    std::size_t live = folder.Name().size();
    const auto weight = [](const std::string& name, const Texts& t) {
        return name.size() + t.description.size() + t.complexes.size() * sizeof(ComplexId);
    };
    // Adds the weight without looking for an old entry, so a name already in the model must go
    // through take first, or its bytes would be counted twice.
    const auto put = [&](const std::string& name, Texts t) {
        live += weight(name, t);
        expected[name] = std::move(t);
    };
    // Removes the entry and its weight and hands the texts back, to be changed and put again. The
    // weight must be taken off before the texts change, or `live` would drift.
    const auto take = [&](const std::string& name) {
        Texts t = std::move(expected.at(name));
        expected.erase(name);
        live -= weight(name, t);
        return t;
    };
    for (int i = 0; i < 20; ++i)
        put(std::string(folder.AddFile(newName()).Name()), {});

    std::size_t peakLive = 0;
    std::size_t peakStorage = 0;
    for (int step = 0; step < 100000; ++step) {
        CatalogFile& file = folder.files[below(folder.files.size())];
        // A copy, not a view: the edits below may replace or move the stored name, and the model
        // still needs the old one as its key.
        const std::string name(file.Name());
        switch (below(10)) {
            case 0: {
                Texts t = take(name);
                t.description = someText(300);
                folder.SetDescription(file, t.description);
                put(name, std::move(t));
                break;
            }
            case 1: {  // the tail of another file's text, or of its own
                const CatalogFile& other = folder.files[below(folder.files.size())];
                const std::string_view from = other.Description();
                // The + 1 lets the tail be empty as well as the whole text. When `other` is the
                // same file, the new text is a view of the one it replaces.
                const std::string_view tail = from.substr(below(from.size() + 1));
                Texts t = take(name);
                // The model takes its copy before the setter runs, since the view may no longer be
                // valid afterwards.
                t.description = std::string(tail);
                folder.SetDescription(file, tail);
                put(name, std::move(t));
                break;
            }
            case 2: {
                const std::string renamed = newName();
                folder.SetName(file, renamed);
                // The argument is evaluated first, so the old name leaves the model with its
                // weight before the new one is counted.
                put(renamed, take(name));
                break;
            }
            case 3: {
                Texts t = take(name);
                t.complexes.assign(below(6), static_cast<ComplexId>(step));
                folder.SetComplexes(file, t.complexes);
                put(name, std::move(t));
                break;
            }
            case 4: {
                // Adding may move the records of `files`, so `file` is not used after this line.
                CatalogFile& added = folder.AddFile(newName());
                Texts t{someText(100), {}};
                folder.SetDescription(added, t.description);
                put(std::string(added.Name()), std::move(t));
                break;
            }
            case 5:
            case 6:
                // Erasing stops at five files, so there is always one to pick. Draws 5 and 6 erase
                // while 4 and 9 add, so the folder has no steady growth over the run.
                if (folder.files.size() > 5) {
                    take(name);
                    ASSERT_TRUE(folder.EraseFile(&file));
                }
                break;
            case 7:
                // The records change places, and each must keep its own texts.
                SortFiles(folder.files);
                break;
            case 8:
                // The old size has to be read before the call replaces the description; the new
                // one is added after it.
                live -= folder.Description().size();
                folder.SetDescription(someText(50));
                live += folder.Description().size();
                break;
            default: {  // a new file filled before it goes in, as the description dialog does
                CatalogFile fresh;
                const std::string freshName = newName();
                Texts t{someText(2000), {1, 2, 3}};
                folder.SetName(fresh, freshName);
                folder.SetComplexes(fresh, t.complexes);
                // The model counts this text once, when put runs after the insertion, however
                // often it is set here.
                for (int k = 0; k < 3; ++k)
                    folder.SetDescription(fresh, t.description);
                folder.InsertFile(fresh);
                put(freshName, std::move(t));
                break;
            }
        }
        peakLive = std::max(peakLive, live);
        peakStorage = std::max(peakStorage, folder.TextStorageSize());
        // With a peak of 10000 bytes and 30 files the limit is 40000 + 480 + 8192 = 48672 bytes.
        // It is checked after every step, so the message names the first step that goes over.
        ASSERT_LE(folder.TextStorageSize(), 4 * peakLive + 16 * folder.files.size() + 8192)
            << "step " << step;
    }
    // The loop below goes through the folder's files only, so a model entry whose file was lost
    // would be noticed by this comparison alone.
    ASSERT_EQ(folder.files.size(), expected.size());
    for (const CatalogFile& file : folder.files) {
        const auto it = expected.find(std::string(file.Name()));
        ASSERT_NE(it, expected.end()) << file.Name();
        EXPECT_EQ(file.Description(), it->second.description) << file.Name();
        EXPECT_EQ(file.Complexes(), it->second.complexes) << file.Name();
    }
    EXPECT_EQ(folder.Name(), "Folder");
    EXPECT_GT(peakStorage, peakLive);  // dead texts did pile up between compactions
}

TEST(NameOrder, SortFilesIsCaseSensitiveByteOrder) {
    CatalogFolder folder;
    for (const char* n : {"b", "A", "Б", "a", "я", "ab", "Ё", "10"})
        folder.AddFile(W(n));
    SortFiles(folder.files);
    std::vector<std::string> names;
    for (const auto& f : folder.files)
        names.emplace_back(f.Name());
    std::vector<std::string> expected;
    // By CP1251 value "1" is 0x31, "A" 0x41, "a" 0x61, "Ё" 0xA8, "Б" 0xC1 and "я" 0xFF. "Ё"
    // therefore comes before "Б", away from its place in the alphabet, and "a" before the longer
    // "ab".
    for (const char* n : {"10", "A", "a", "ab", "b", "Ё", "Б", "я"})
        expected.push_back(W(n));
    EXPECT_EQ(names, expected);
}

std::vector<std::string> FileNames(const CatalogFolder& f) {
    std::vector<std::string> names;
    for (const CatalogFile& file : f.files)
        names.emplace_back(file.Name());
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
        // AddFile appends without sorting, so `before` is the stored order, as in the row that
        // starts with "c.doc", "a.doc".
        for (const std::string& name : c.before)
            folder.AddFile(name);
        CatalogFile file;
        // The record is still outside the folder, yet it gets its texts through the folder it is
        // then inserted into.
        folder.SetName(file, c.inserted);
        folder.SetDescription(file, "new");
        folder.InsertFile(std::move(file));
        EXPECT_EQ(FileNames(folder), c.after) << c.label;
        // Where the name was there already, the names alone cannot tell the new record from the
        // old. Exactly one "new" shows that it was added once and that the older "a.doc" kept its
        // own description.
        EXPECT_EQ(std::count_if(folder.files.begin(), folder.files.end(),
                                [](const CatalogFile& f) { return f.Description() == "new"; }),
                  1)
            << c.label;
    }
}

TEST(EraseFile, RemovesOnlyARecordOfItsOwnFolder) {
    CatalogFolder folder("F");
    CatalogFolder other("G");
    for (const char* name : {"X", "X.EXE", "y.doc"})
        folder.AddFile(name);
    other.AddFile("X");

    // The other folder's record is also called "X", so a lookup by name would wrongly erase this
    // folder's own "X".
    EXPECT_FALSE(folder.EraseFile(&other.files[0]));
    EXPECT_FALSE(folder.EraseFile(nullptr));
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"X", "X.EXE", "y.doc"}));
    // The record pointed at, not the first of a similar name.
    EXPECT_TRUE(folder.EraseFile(&folder.files[1]));
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"X", "y.doc"}));
    // "y.doc" moved from place 2 to place 1 when "X.EXE" went, so the address is taken afresh for
    // each call.
    EXPECT_TRUE(folder.EraseFile(&folder.files[1]));
    EXPECT_TRUE(folder.EraseFile(&folder.files[0]));
    EXPECT_TRUE(folder.files.empty());
    EXPECT_EQ(FileNames(other), std::vector<std::string>{"X"});
}

TEST(GetFullPath, JoinsNamesWithOneSeparator) {
    Catalog catalog;
    catalog.SetName("D:\\LIB");
    CatalogFolder* part = catalog.FindOrCreateFolder("NORM\\Part1");
    EXPECT_EQ(catalog.GetFullPath(), "D:\\LIB\\");
    EXPECT_EQ(part->GetFullPath(), "D:\\LIB\\NORM\\Part1\\");
    // The path is put together from the parents' names at each call, so renaming the root shows in
    // the path of a folder far below it.
    catalog.SetName("E:\\");  // already ends with a separator: no second one
    EXPECT_EQ(part->GetFullPath(), "E:\\NORM\\Part1\\");
    catalog.SetName("");  // an empty name adds nothing
    EXPECT_EQ(part->GetFullPath(), "NORM\\Part1\\");
    // The static form accepts a null folder and gives a fixed text for it.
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
    // One chain, each folder below the one before it, down to level 256, the deepest that is
    // accepted. The other list goes one level further.
    std::vector<int> deep;
    for (int d = 1; d <= 256; ++d)
        deep.push_back(d);
    std::vector<int> tooDeep = deep;
    tooDeep.push_back(257);
    // In the chain folders[i] has folders[i - 1] as its parent, so the indices run from 0 to 255.
    std::vector<int> deepParents;
    for (int i = 0; i < 256; ++i)
        deepParents.push_back(i);

    // A depth must be at least 1 and at most one more than the depth before it; the parent is the
    // nearest earlier folder one level up. {1, 2, 3, 1} gives the parents 0, 1, 2, 0, while {1, 2,
    // 2, 1, 3} fails at its last step from 1 to 3.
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
        // The root has to be in place 0 before the others are added, since the expected parents
        // are indices into this list.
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
        // Walking the linked tree must give back the very list it was linked from, the same
        // objects in the same order.
        catalog.Flatten(flat);
        EXPECT_EQ(flat, catalog.folders) << c.label;  // children appended in list order
    }
}

TEST(CatalogModel, DeletingASubtreeRebuildsTheList) {
    Catalog catalog;
    catalog.SetName("L");
    catalog.FindOrCreateFolder("A\\B\\C")->AddFile("c.rar");
    catalog.FindOrCreateFolder("A\\D");
    catalog.FindOrCreateFolder("E");
    catalog.AddFile("stray.doc");
    catalog.RebuildFolders();
    // The root "L", then "A", "B", "C", "D" and "E"; the folders on the way to "C" were created
    // along with it.
    ASSERT_EQ(catalog.folders.size(), 6u);
    EXPECT_TRUE(catalog.files.empty());  // the root never keeps files after a change

    // This path exists, so the call finds the folder and adds nothing. Its child "C" goes with it,
    // and `b` must not be used after the deletion.
    CatalogFolder* b = catalog.FindOrCreateFolder("A\\B");
    EXPECT_TRUE(catalog.DeleteFolder(b));
    std::vector<std::string> names;
    std::vector<int> depths;
    // DeleteFolder has already brought the list up to date; there is no RebuildFolders call in
    // between.
    for (const CatalogFolder* f : catalog.folders) {
        names.emplace_back(f->Name());
        depths.push_back(f->depth);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"L", "A", "D", "E"}));
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 2, 1}));

    EXPECT_FALSE(catalog.DeleteFolder(&catalog));
    Catalog other;
    // It bears the same name as a folder of `catalog`, so the refusal has to come from where it
    // belongs, not from its name.
    CatalogFolder* foreign = other.FindOrCreateFolder("A");
    EXPECT_FALSE(catalog.DeleteFolder(foreign));
    EXPECT_EQ(other.children.size(), 1u);
}

TEST(CatalogModel, SwapMovesTheWholeTree) {
    Catalog a;
    GenerateCatalog(a, 200, 7);
    Catalog b;
    b.SetName("other");
    const size_t folderCount = a.folders.size();
    a.Swap(b);
    EXPECT_TRUE(a.children.empty());
    ASSERT_EQ(b.folders.size(), folderCount);
    // The first entry of the list and the parent of each top folder are the address of the Catalog
    // object itself. Exchanging the members alone would leave them pointing at `a`, so Swap has to
    // set them anew.
    EXPECT_EQ(b.folders.front(), &b);
    for (const auto& child : b.children)
        EXPECT_EQ(child->parent, &b);
    EXPECT_EQ(a.Name(), "other");
}

TEST(CatalogGenerator, IsDeterministicAndShapedLikeALoadedCatalog) {
    Catalog a;
    Catalog b;
    // The same size and seed must give the same catalog, so other tests can rely on a fixed one.
    GenerateCatalog(a, 1000, 42);
    GenerateCatalog(b, 1000, 42);
    size_t files = 0;
    int maxDepth = 0;
    ASSERT_EQ(a.folders.size(), b.folders.size());
    for (size_t i = 0; i < a.folders.size(); ++i) {
        const CatalogFolder* f = a.folders[i];
        EXPECT_EQ(f->Name(), b.folders[i]->Name());
        ASSERT_EQ(f->files.size(), b.folders[i]->files.size());
        for (size_t k = 0; k < f->files.size(); ++k) {
            EXPECT_EQ(f->files[k].Description(), b.folders[i]->files[k].Description());
        }
        // The root has no parent to compare with, so the check starts at the second entry.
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
