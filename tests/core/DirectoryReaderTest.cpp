/*
 * Checks how a directory on disk is brought into the catalog folder that stands for it: new
 * entries become records, vanished ones are marked, and entries the catalog cannot hold are
 * reported in `skipped`. The tests build real files below a temporary directory, name the catalog
 * after that directory, read one level or the whole tree, and compare names, marks and counts.
 * Names are UTF-8 on disk and code page 1251 in the catalog, so the helpers convert at that
 * border. The tree lives in `children`, while `folders` is a flat list that RebuildFolders must
 * refresh before a test walks it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/SafeFileWriter.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "tree/DirectoryReader.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;

class DirectoryReaderTest : public ::testing::Test {
protected:
    void SetUp() override { MoveLibraryTo(m_temp.Path()); }

    // The library directory is the temporary directory itself unless a test names one below
    // it (where the directory above the library is the test's own too).
    void MoveLibraryTo(const fs::path& library) {
        // The catalog's name is the path of the library directory, from which the reader works out
        // where each folder lies. It has to be set before Folder() is used, since that builds its
        // path from the name. Folders already in the catalog stay, so a test that moves twice must
        // clear them itself.
        m_dir = library;
        fs::create_directories(m_dir);
        catalog.SetName(Utf8ToCp1251(m_dir.string()));
        catalog.RebuildFolders();
    }

    // Creates a file (and its directories) below the library directory; `path` is UTF-8.
    void MakeFile(const std::string& path) {
        // A slash makes a directory here, while a backslash is an ordinary character of a file
        // name on this platform; some tests depend on that. The unnamed stream closes at the end
        // of its statement, so the file is complete before a read.
        fs::create_directories((m_dir / path).parent_path());
        std::ofstream(m_dir / path) << "x";
    }
    void MakeDir(const std::string& path) { fs::create_directories(m_dir / path); }
    fs::path Dir() const { return m_dir; }
    fs::path Temp() const { return m_temp.Path(); }

    // Keeps the order of the folder's list, because several tests check the order as well as the
    // names.
    static std::vector<std::string> FileNames(const CatalogFolder& folder) {
        std::vector<std::string> names;
        for (const auto& f : folder.files)
            names.push_back(Cp1251ToUtf8(f.Name()));
        return names;
    }
    static std::vector<std::string> ChildNames(const CatalogFolder& folder) {
        std::vector<std::string> names;
        for (const auto& c : folder.children)
            names.push_back(Cp1251ToUtf8(c->Name()));
        return names;
    }
    // Compares bytes, so a name in another letter case is not found; the test with the twins
    // relies on that to tell which one was kept. The pointer goes into the folder's own list, so
    // take it after the read.
    static const CatalogFile* File(const CatalogFolder& folder, const std::string& utf8) {
        for (const auto& f : folder.files) {
            if (f.Name() == Utf8ToCp1251(utf8))
                return &f;
        }
        return nullptr;
    }
    // Creates the folder when the catalog lacks it. That serves to prepare a catalog, but it also
    // means that a folder's absence has to be checked through ChildNames or Outline.
    CatalogFolder& Folder(const std::string& catalogPath) {
        return *catalog.FindOrCreateFolder(std::string(catalog.Name()) + "\\" +
                                           Utf8ToCp1251(catalogPath));
    }

    Catalog catalog;

private:
    TempDir m_temp;
    fs::path m_dir;
};

TEST_F(DirectoryReaderTest, FirstReadBringsInOneLevelInNameOrder) {
    MakeFile("NORM/b.rar");
    MakeFile("NORM/Свод.doc");
    MakeFile("NORM/A.DOC");
    MakeFile("NORM/.hidden");
    MakeFile("NORM/Part2/deep.doc");
    MakeDir("NORM/Part1");
    MakeDir("NORM/NORM");
    MakeFile("top.doc");

    DirectoryReader reader(catalog);
    // Reading the root brings in NORM but no record for top.doc, though it lies in the same
    // directory.
    const auto rootRead = reader.Read(catalog);
    ASSERT_TRUE(rootRead.listed);
    EXPECT_EQ(ChildNames(catalog), std::vector<std::string>({"NORM"}));
    catalog.RebuildFolders();
    EXPECT_TRUE(catalog.files.empty());  // the root keeps no files

    CatalogFolder& norm = *catalog.children[0];
    const auto result = reader.Read(norm);
    ASSERT_TRUE(result.listed);
    // Four files count, the one with a leading dot among them, and three folders; deep.doc is
    // below Part2 and not part of this level.
    EXPECT_EQ(result.addedFiles, 4u);
    EXPECT_EQ(result.addedFolders, 3u);
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(FileNames(norm), std::vector<std::string>({".hidden", "A.DOC", "b.rar", "Свод.doc"}));
    // A subdirectory named like the folder itself is a subfolder like any other.
    EXPECT_EQ(ChildNames(norm), std::vector<std::string>({"NORM", "Part1", "Part2"}));
    for (const auto& f : norm.files) {
        EXPECT_EQ(f.flags, 0);
        EXPECT_TRUE(f.Description().empty());
    }
    // One level only.
    EXPECT_TRUE(norm.children[2]->files.empty());
    EXPECT_TRUE(norm.children[2]->children.empty());

    // Reading again without changes on disk adds nothing and marks nothing.
    const auto again = reader.Read(norm);
    EXPECT_EQ(again.addedFiles + again.addedFolders, 0u);
    EXPECT_EQ(FileNames(norm).size(), 4u);
    for (const auto& f : norm.files)
        EXPECT_FALSE(f.IsMissing());
    for (const auto& c : norm.children)
        EXPECT_FALSE(c->IsMissing());
}

TEST_F(DirectoryReaderTest, ACatalogsOwnFilesArePassedOver) {
    // One catalog at the library's root, one in a folder of it, each with what its saves and
    // its index leave; the same names elsewhere, or almost the same, are documents.
    MakeDir("nemra.idx");
    MakeFile("NORM/doc.rtf");
    for (const char* own : {"norm.nm", "norm.txt", "norm.rtf", "norm.idx/iamglass"})
        MakeFile(std::string("NORM/") + own);
    // A temporary name left by a save belongs to the catalog and is passed over. A name that
    // merely begins the same way, such as ".norm.nm.nemra-save-notours", stays a document.
    MakeFile("NORM/" + SaveTemporaryName("norm.nm", 4242, 0));
    MakeFile("NORM/" + SaveTemporaryName("norm.rtf", 4242, 3));
    MakeFile("NORM/.norm.nm.nemra-save-notours");
    MakeFile("NORM/norm.nm.bak");
    MakeFile("OTHER/norm.txt");
    MakeDir("OTHER/norm.idx");

    DirectoryReader reader(catalog);
    // Must come before the read, and calls add up: the second does not replace the first. The
    // paths are full ones, which is why norm.txt is passed over in NORM and kept in OTHER. From
    // norm.nm the reader also derives norm.txt and norm.rtf, but not norm.nm.bak. The catalog file
    // need not exist; nemra.nm is never made here.
    reader.PassOverCatalogFiles((Dir() / "nemra.nm").string(), (Dir() / "nemra.idx").string());
    reader.PassOverCatalogFiles((Dir() / "NORM/norm.nm").string(),
                                (Dir() / "NORM/norm.idx").string());
    const DirectoryReader::Result result = reader.ReadRecursive(catalog);
    ASSERT_TRUE(result.listed);
    EXPECT_TRUE(result.skipped.empty());  // passed over, not reported
    EXPECT_EQ(ChildNames(catalog), std::vector<std::string>({"NORM", "OTHER"}));
    const CatalogFolder& norm = Folder("NORM");
    EXPECT_EQ(FileNames(norm),
              std::vector<std::string>({".norm.nm.nemra-save-notours", "doc.rtf", "norm.nm.bak"}));
    EXPECT_TRUE(norm.children.empty());
    const CatalogFolder& other = Folder("OTHER");
    EXPECT_EQ(FileNames(other), std::vector<std::string>({"norm.txt"}));
    EXPECT_EQ(ChildNames(other), std::vector<std::string>({"norm.idx"}));
}

TEST_F(DirectoryReaderTest, ChangesOnDiskMarkButNeverLoseRecords) {
    MakeFile("NORM/a.doc");
    MakeFile("NORM/c.doc");
    MakeFile("NORM/Gone/inner.doc");
    MakeFile("NORM/Stays/x.doc");
    CatalogFolder& norm = Folder("NORM");
    DirectoryReader reader(catalog);
    // The read of NORM makes the records for Gone and Stays; the next line then reads Gone itself,
    // so that it holds inner.doc before its directory vanishes.
    ASSERT_TRUE(reader.Read(norm).listed);
    ASSERT_TRUE(reader.Read(Folder("NORM\\Gone")).listed);
    // Descriptions and complexes are typed by hand and cannot be read from disk again, so they are
    // what a reread must not lose.
    for (auto& f : norm.files) {
        norm.SetDescription(f, "described " + std::string(f.Name()));
        norm.SetComplexes(f, std::vector<ComplexId>{3, 15});
    }

    // Names are matched ignoring letter case, so A.Doc is still the record a.doc: it keeps its
    // spelling and description, and b.doc is the only file added.
    fs::rename(Dir() / "NORM/a.doc", Dir() / "NORM/A.Doc");  // letter case only
    fs::remove(Dir() / "NORM/c.doc");
    fs::remove_all(Dir() / "NORM/Gone");
    MakeFile("NORM/b.doc");
    const auto result = reader.Read(norm);
    ASSERT_TRUE(result.listed);
    EXPECT_EQ(result.addedFiles, 1u);

    EXPECT_EQ(FileNames(norm), std::vector<std::string>({"a.doc", "b.doc", "c.doc"}));
    const CatalogFile* a = File(norm, "a.doc");
    EXPECT_FALSE(a->IsMissing());
    EXPECT_EQ(a->Description(), "described a.doc");
    const CatalogFile* c = File(norm, "c.doc");
    EXPECT_TRUE(c->IsMissing());
    EXPECT_EQ(c->Description(), "described c.doc");
    EXPECT_EQ(c->Complexes(), std::vector<ComplexId>({3, 15}));
    EXPECT_FALSE(File(norm, "b.doc")->IsMissing());

    CatalogFolder& gone = Folder("NORM\\Gone");
    EXPECT_TRUE(gone.IsMissing());
    EXPECT_FALSE(Folder("NORM\\Stays").IsMissing());
    // Only one level is read: the marks of the vanished folder's own files stay.
    ASSERT_EQ(gone.files.size(), 1u);
    EXPECT_FALSE(gone.files[0].IsMissing());

    // A folder whose directory is gone cannot be listed: nothing changes.
    gone.files[0].SetMissing(false);
    // A listing that failed must not pass for an empty directory, or inner.doc would be marked
    // missing. `listed` tells the two apart and `error` gives the reason.
    const auto missing = reader.Read(gone);
    EXPECT_FALSE(missing.listed);
    EXPECT_NE(missing.error, 0);
    EXPECT_FALSE(gone.files[0].IsMissing());
}

TEST_F(DirectoryReaderTest, ListIsPutInNameOrderOnlyWhenFilesAreAdded) {
    MakeFile("U/z.doc");
    MakeFile("U/a.doc");
    CatalogFolder& u = Folder("U");
    u.AddFile("z.doc");  // as a loaded catalog may hold them
    u.AddFile("a.doc");
    DirectoryReader reader(catalog);
    // Both files are known already, so the order the catalog came with stays, z.doc before a.doc.
    reader.Read(u);
    EXPECT_EQ(FileNames(u), std::vector<std::string>({"z.doc", "a.doc"}));
    MakeFile("U/m.doc");
    // One new file is enough to sort the whole list, not just to place m.doc.
    reader.Read(u);
    EXPECT_EQ(FileNames(u), std::vector<std::string>({"a.doc", "m.doc", "z.doc"}));
}

TEST_F(DirectoryReaderTest, CatalogSpellingOfAFolderMayDifferFromTheDisc) {
    MakeFile("Norm/x.doc");
    CatalogFolder& norm = Folder("NORM");
    // The directory is looked up ignoring letter case, since opening ".../NORM" as spelled would
    // fail where the disk has "Norm".
    ASSERT_TRUE(DirectoryReader(catalog).Read(norm).listed);
    EXPECT_EQ(FileNames(norm), std::vector<std::string>({"x.doc"}));
}

TEST_F(DirectoryReaderTest, NamesTheCatalogCannotHoldAreSkippedAndReported) {
    // Besides ok.doc there are four names the catalog cannot hold: one with a character code page
    // 1251 lacks, two with a backslash, which parts folders in a catalog path, and one that is not
    // UTF-8. The two pairs differ only in letter case and count as one name each.
    MakeFile("D/ok.doc");
    MakeFile("D/chinese文.doc");
    MakeFile("D/back\\slash.doc");
    MakeFile(std::string("D/bad\xff.doc"));  // not UTF-8
    MakeDir("D/dir\\name");
    MakeFile("D/Twice.doc");
    MakeFile("D/TWICE.doc");  // the same name to the catalog
    MakeDir("D/Sub");
    MakeDir("D/SUB");

    CatalogFolder& d = Folder("D");
    const auto result = DirectoryReader(catalog).Read(d);
    ASSERT_TRUE(result.listed);
    EXPECT_EQ(d.files.size(), 2u);  // ok.doc and one of the twins
    EXPECT_TRUE(File(d, "ok.doc"));
    EXPECT_EQ(d.children.size(), 1u);

    // Skipped entries are reported as full native paths with the bytes found on disk, so even the
    // name that is not UTF-8 can be compared.
    const std::string prefix = (Dir() / "D").string() + "/";
    std::set<std::string> skipped;
    for (const auto& s : result.skipped) {
        ASSERT_EQ(s.rfind(prefix, 0), 0u) << s;
        skipped.insert(s.substr(prefix.size()));
    }
    // Four names that cannot be held and one of each pair make six.
    ASSERT_EQ(skipped.size(), 6u);
    for (const char* name : {"chinese文.doc", "back\\slash.doc", "bad\xff.doc", "dir\\name"}) {
        EXPECT_EQ(skipped.count(name), 1u) << name;
    }
    // Of two names that differ only in letter case, the later one is reported.
    const bool twiceKept = File(d, "Twice.doc") != nullptr;
    EXPECT_EQ(skipped.count(twiceKept ? "TWICE.doc" : "Twice.doc"), 1u);
    EXPECT_EQ(skipped.count(d.children[0]->Name() == "Sub" ? "SUB" : "Sub"), 1u);
}

// Every folder of the catalog with its files, as "path: file file" (the path below the root),
// in pre-order.
std::vector<std::string> Outline(Catalog& catalog) {
    // The flat list still shows the tree as it was before the read.
    catalog.RebuildFolders();
    // The root's full path ends in a backslash. Cutting its length leaves ":" for the root and
    // "NORM\:" for a folder below it, with no backslash in front.
    const size_t rootLength = catalog.GetFullPath().size();
    std::vector<std::string> lines;
    for (const CatalogFolder* f : catalog.folders) {
        std::string line = Cp1251ToUtf8(f->GetFullPath().substr(rootLength)) + ":";
        for (const CatalogFile& file : f->files)
            line += " " + Cp1251ToUtf8(file.Name());
        lines.push_back(line);
    }
    return lines;
}

TEST_F(DirectoryReaderTest, LinksToDirectoriesAreNeverFolders) {
    // With the library one level down, "outside" lies in the test's own directory and yet beyond
    // the library.
    MoveLibraryTo(Temp() / "lib");
    MakeFile("Нормы/a.doc");
    fs::create_directories(Temp() / "outside/deep");
    std::ofstream(Temp() / "outside/deep/secret.txt") << "x";
    MakeDir("SNIP");
    fs::create_directory_symlink("../Нормы", Dir() / "SNIP/link");  // read first in pre-order
    fs::create_directory_symlink(Temp() / "outside", Dir() / "out");
    // Following this link would lead back to the root again and again, and the recursive read
    // would not end.
    fs::create_directory_symlink(Dir(), Dir() / "SNIP/loop");
    fs::create_symlink("../Нормы/a.doc", Dir() / "SNIP/copy.doc");  // links to files are files
    fs::create_symlink(Dir() / "nowhere", Dir() / "SNIP/dangling");
    // Folders an earlier read took from links, whose directories must not be listed either.
    for (const char* path : {"out", "out\\deep", "SNIP\\link"})
        Folder(path);

    const auto result = DirectoryReader(catalog).ReadRecursive(catalog);
    ASSERT_TRUE(result.listed);
    EXPECT_EQ(Outline(catalog), std::vector<std::string>(
                                    {":", "SNIP\\: copy.doc dangling",
                                     "SNIP\\link\\:", "out\\:", "out\\deep\\:", "Нормы\\: a.doc"}));
    EXPECT_TRUE(Folder("out").IsMissing());
    EXPECT_TRUE(Folder("SNIP\\link").IsMissing());
    // The root, SNIP and Нормы. The folders taken from links stay in the catalog but are not
    // listed, and out\deep is not reached because the walk stops at "out".
    EXPECT_EQ(result.foldersRead, 3u);
    const std::string lib = Dir().string();
    // Compared as a set, since the order of directory entries is not fixed. The loop is reported
    // like the other two but has no folder in the catalog, because a link makes no new one.
    EXPECT_EQ(std::set<std::string>(result.skipped.begin(), result.skipped.end()),
              std::set<std::string>({lib + "/out", lib + "/SNIP/link", lib + "/SNIP/loop"}));

    // Reading the one folder a link stands for lists nothing, as in the window.
    const auto one = DirectoryReader(catalog).Read(Folder("SNIP\\link"));
    EXPECT_FALSE(one.listed);
    // The link is not followed to its target, so it counts as something other than a directory.
    EXPECT_EQ(one.error, ENOTDIR);
    EXPECT_TRUE(Folder("SNIP\\link").files.empty());
}

TEST_F(DirectoryReaderTest, FolderNamesThatAreNoPathComponentAreNeverRead) {
    MoveLibraryTo(Temp() / "lib");
    fs::create_directories(Temp() / "secret");
    std::ofstream(Temp() / "secret/passwords.txt") << "x";
    MakeFile("top.doc");  // what "" or "." would read again
    MakeFile("a/b/in.doc");
    MakeFile("x\\y/in.doc");
    // The folders are put straight into `children`, because FindOrCreateFolder would take a
    // backslash as a step down and never make a folder named "a\b".
    for (const char* name : {"..", ".", "", "a/b", "a\\b", "x\\y"})
        catalog.children.push_back(std::make_unique<CatalogFolder>(name, &catalog));
    // Under the folder "..", this one would lead to the directory "secret" beside the library if
    // the names were simply joined.
    catalog.children[0]->children.push_back(
        std::make_unique<CatalogFolder>("secret", catalog.children[0].get()));

    DirectoryReader reader(catalog);
    for (const auto& child : catalog.children) {
        const auto result = reader.Read(*child);
        EXPECT_FALSE(result.listed) << child->Name();
        EXPECT_EQ(result.error, EINVAL) << child->Name();
    }
    const auto result = reader.ReadRecursive(catalog);
    ASSERT_TRUE(result.listed);
    // The line "a\b\" comes twice. The first is folder b inside a, found on disk with its file;
    // the second is the folder whose single name is "a\b", which stays unread. The folder "secret"
    // shows no file either, so the walk did not leave the library.
    EXPECT_EQ(Outline(catalog),
              std::vector<std::string>({":", ":", ".\\:", "..\\:", "..\\secret\\:", "a\\:",
                                        "a\\b\\: in.doc", "a/b\\:", "a\\b\\:", "x\\y\\:"}));
    // The directory "x\y" exists on disk but cannot become a folder, not even the one that already
    // has that name, so it is reported.
    EXPECT_EQ(result.skipped, std::vector<std::string>({Dir().string() + "/x\\y"}));
}

TEST_F(DirectoryReaderTest, LibraryDirectoryMayHoldABackslashInItsName) {
    // One name has the backslash inside and one at its end. Only the backslashes after the
    // library's name part folders and turn into slashes; one within the name must stay, or the
    // directory would not be found.
    for (const char* library : {"my\\lib", "lib\\"}) {
        MoveLibraryTo(Temp() / library);
        MakeFile("Нормы/a.doc");
        const auto result = DirectoryReader(catalog).ReadRecursive(catalog);
        ASSERT_TRUE(result.listed) << library;
        EXPECT_EQ(Outline(catalog), std::vector<std::string>({":", "Нормы\\: a.doc"})) << library;
        EXPECT_EQ(DirectoryReader::NativeDirectory(Folder("Нормы")), Dir().string() + "/Нормы/");
        // The next round renames the catalog but keeps its tree, so the old folder has to go
        // first.
        catalog.children.clear();
    }
}

TEST_F(DirectoryReaderTest, RecursiveReadCataloguesAWholeTree) {
    MakeFile("A/a1.doc");
    MakeFile("A/B/b1.doc");
    MakeFile("A/B/C/c1.doc");
    MakeFile("A/B/C/c2.doc");
    MakeDir("A/E");
    MakeFile("D/d1.rar");

    const auto result = DirectoryReader(catalog).ReadRecursive(catalog);
    ASSERT_TRUE(result.listed);
    // Six are read, the root and the five folders below it; five are added, since the root was
    // there before.
    EXPECT_EQ(result.foldersRead, 6u);
    EXPECT_EQ(result.addedFolders, 5u);
    catalog.RebuildFolders();
    std::vector<std::string> paths;
    for (const CatalogFolder* f : catalog.folders) {
        paths.push_back(Cp1251ToUtf8(f->GetFullPath().substr(catalog.Name().size())) + " " +
                        std::to_string(f->files.size()) + " " + std::to_string(f->depth));
    }
    EXPECT_EQ(paths, std::vector<std::string>({"\\ 0 0", "\\A\\ 1 1", "\\A\\B\\ 1 2",
                                               "\\A\\B\\C\\ 2 3", "\\A\\E\\ 0 2", "\\D\\ 1 1"}));
}

}  // namespace
}  // namespace nemra
