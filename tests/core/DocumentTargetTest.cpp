/*
 * Follows the way from a file record to the path that gets opened. DocumentPath joins the folder's
 * directory and the file name, taking the spelling found on disk; DocumentTarget hands that path
 * on for a plain file, and for an archive unpacks into a TempDirectory and gives the document
 * inside. An empty `document` means there is nothing to open, and FailureLog tells a failed
 * archive from a name that was refused.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/Catalog.h"
#include "open/DocumentTarget.h"
#include "support/RarWriter.h"
#include "support/ScratchDir.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// Only the last three letters count, in any case and without a dot, so "SETUPEXE" and "rar" pass.
// Names shorter than three, down to the empty one, must give false.
TEST(DocumentTarget, ArchivesAreNamesEndingInExeOrRar) {
    const struct {
        const char* name;
        bool archive;
    } rows[] = {
        {"x.RaR", true}, {"x.Exe", true}, {"x.rar", true},  {"SETUPEXE", true},   {"rar", true},
        {"ar", false},   {"", false},     {"x.doc", false}, {"x.rar.txt", false}, {"x.ex", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsArchiveName(row.name), row.archive) << row.name;
}

class DocumentRoad : public ::testing::Test {
protected:
    void SetUp() override {
        library = scratch.Root() + "/lib";
        std::filesystem::create_directories(library + "/PART1/SEC2");
        std::filesystem::create_directories(library + "/НОРМЫ");
        catalog.SetName(Utf8ToCp1251(library));
    }
    // Takes a path below the root, without the library's name, and creates what the catalog lacks.
    CatalogFolder* Folder(const char* path) {
        return catalog.FindOrCreateFolder(Utf8ToCp1251(path));
    }

    ScratchDir scratch;
    std::string library;
    Catalog catalog;
};

TEST_F(DocumentRoad, PathIsTheFolderPathAndTheNameResolvedIgnoringCase) {
    std::ofstream(library + "/НОРМЫ/СНИП.DOC") << "x";
    CatalogFolder* sec2 = Folder("PART1\\SEC2");
    // x.doc is not on disk; the path is still given, in the catalog's spelling.
    EXPECT_EQ(DocumentPath(*sec2, sec2->AddFile("x.doc")), library + "/PART1/SEC2/x.doc");
    CatalogFolder* norm = Folder("нормы");
    EXPECT_EQ(DocumentPath(*norm, norm->AddFile(Utf8ToCp1251("снип.doc"))),
              library + "/НОРМЫ/СНИП.DOC");
    EXPECT_EQ(DocumentPath(catalog, catalog.AddFile("top.doc")), library + "/top.doc");
}

TEST(DocumentPath, KeepsTheBackslashesOfTheLibrarysOwnName) {
    ScratchDir scratch;
    for (const char* name : {"/my\\lib", "/lib\\"}) {
        const std::string library = scratch.Root() + name;
        std::filesystem::create_directories(library + "/НОРМЫ");
        std::ofstream(library + "/НОРМЫ/СНИП.DOC") << "x";
        Catalog catalog;
        catalog.SetName(Utf8ToCp1251(library));
        // Adds the folder by its single name, so no path holding the library's own backslashes has
        // to be split.
        CatalogFolder* norm = catalog.FindOrCreateChild(Utf8ToCp1251("нормы"));
        EXPECT_EQ(DocumentPath(*norm, norm->AddFile(Utf8ToCp1251("снип.doc"))),
                  library + "/НОРМЫ/СНИП.DOC");
        EXPECT_EQ(DocumentPath(catalog, catalog.AddFile("top.doc")), library + "/top.doc");
    }
}

TEST_F(DocumentRoad, NamesThatAreNoPathComponentGiveNothing) {
    CatalogFolder* part1 = Folder("PART1");
    for (const char* name : {"..", ".", "a/b", "..\\x.doc", ""}) {
        EXPECT_EQ(DocumentPath(*part1, part1->AddFile(name)), "") << name;
    }
    CatalogFolder* root = &catalog;
    root->children.push_back(std::make_unique<CatalogFolder>("..", root));
    CatalogFolder& up = *root->children.back();
    EXPECT_EQ(DocumentPath(up, up.AddFile("x.doc")), "");
    TempDirectory temp;
    // The name ends like an archive but is refused before unpacking is tried, hence the empty log
    // rather than a failure entry.
    const ExtractResult target = DocumentTarget(*part1, part1->AddFile("../up.rar"), temp);
    EXPECT_EQ(target.document, "");
    EXPECT_EQ(target.FailureLog(), "");
}

TEST_F(DocumentRoad, ArchivesAreUnpackedOtherFilesOpenedAsTheyAre) {
    RarWriter().AddFile("ПРАВИЛА.DOC", "rules").WriteTo(library + "/PART1/rules.RaR");
    // Here the archive comes after a stub, so its start has to be found within the file.
    RarWriter()
        .AddFile("a.doc", "sfx")
        .SetStub(RarWriter::SfxStub(0x200))
        .WriteTo(library + "/PART1/setup.Exe");
    TempDirectory temp;
    CatalogFolder* part1 = Folder("PART1");

    const ExtractResult rar = DocumentTarget(*part1, part1->AddFile("rules.RaR"), temp);
    // The temporary path ends in a slash already, so the name is simply appended.
    EXPECT_EQ(rar.document, temp.Path() + "ПРАВИЛА.DOC");
    EXPECT_EQ(ScratchDir::Read(rar.document), "rules");
    const ExtractResult exe = DocumentTarget(*part1, part1->AddFile("setup.Exe"), temp);
    EXPECT_EQ(exe.document, temp.Path() + "a.doc");

    // Not archives: handed on as they are, whether they exist or not.
    for (const char* name : {"ab", "x.doc", "x.exe.txt"}) {
        // None of these files was made, which shows that existence is not checked. "ab" is also
        // shorter than an archive ending.
        const ExtractResult plain = DocumentTarget(*part1, part1->AddFile(name), temp);
        EXPECT_EQ(plain.document, library + "/PART1/" + name);
        EXPECT_EQ(plain.FailureLog(), "");
    }

    // A failing archive leaves a log of three lines: the archive, the directory it was to be
    // unpacked into, and the error.
    const ExtractResult missing = DocumentTarget(*part1, part1->AddFile("gone.rar"), temp);
    EXPECT_EQ(missing.document, "");
    EXPECT_EQ(missing.FailureLog(), library + "/PART1/gone.rar\n" + temp.Path() + "\nrar arc=15");
}

}  // namespace
}  // namespace nemra
