// What the panes show, decided in core: the images of the tree's folders and categories and of
// the list's files, and the files of a document complex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "list/FileImage.h"
#include "list/FilesOfComplex.h"
#include "tree/FolderImage.h"

namespace nemra {
namespace {

CatalogFile File(const char* name, const char* description, bool missing = false,
                 std::vector<ComplexId> complexes = {}) {
    CatalogFile file(name);
    file.description = description;
    file.SetMissing(missing);
    file.complexes = std::move(complexes);
    return file;
}

TEST(FolderImage, AQuestionMarkForAnUndescribedOrMissingFileOfItsOwn) {
    struct Case {
        const char* label;
        std::vector<CatalogFile> files;
        StripImage image;
    };
    const std::vector<Case> cases = {
        {"no files", {}, StripImage::ClosedFolder},
        {"all described", {File("a", "x"), File("b", "y")}, StripImage::ClosedFolder},
        {"one undescribed", {File("a", "x"), File("b", "")}, StripImage::QuestionMark},
        {"one missing", {File("a", "x", true)}, StripImage::QuestionMark},
    };
    for (const Case& c : cases) {
        CatalogFolder folder("F");
        folder.files = c.files;
        EXPECT_EQ(FolderImage(folder), c.image) << c.label;
    }
    // Only its own files count, not those of its subfolders.
    CatalogFolder parent("P");
    parent.FindOrCreateChild("C")->files = {File("c", "")};
    EXPECT_EQ(FolderImage(parent), StripImage::ClosedFolder);
}

TEST(CategoryImage, OpenFoldersForTheGroupsOneToNine) {
    const std::pair<int, StripImage> cases[] = {
        {-1, StripImage::ClosedFolder}, {0, StripImage::ClosedFolder},
        {1, StripImage::OpenFolder},    {9, StripImage::OpenFolder},
        {10, StripImage::ClosedFolder}, {31, StripImage::ClosedFolder},
    };
    for (const auto& [number, image] : cases)
        EXPECT_EQ(CategoryImage(number), image) << number;
}

TEST(FileImage, MissingThenUndescribedThenDocumentsByTheirShownName) {
    struct Case {
        CatalogFile file;
        StripImage image;
    };
    const std::vector<Case> cases = {
        {File("a.doc", "", true), StripImage::Missing},
        {File("a.doc", "x", true), StripImage::Missing},
        {File("a.doc", ""), StripImage::QuestionMark},
        {File("x.doc", "x"), StripImage::TextPage},
        {File("X.DOC", "x"), StripImage::TextPage},
        {File("X.DOC.EXE", "x"), StripImage::TextPage},  // shown as X.DOC
        {File("doc", "x"), StripImage::PageW},
        {File(".doc", "x"), StripImage::PageW},  // five characters at least
        {File("x.doc.rar", "x"), StripImage::PageW},
        {File("NORMA.EXE", "x"), StripImage::PageW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileImage(c.file), c.image) << c.file.name;
}

std::vector<std::string> Names(const std::vector<FileRef>& refs) {
    std::vector<std::string> names;
    for (const FileRef& ref : refs)
        names.push_back(ref.folder->name + "/" + ref.File()->name);
    return names;
}

TEST(FilesOfComplex, EveryFileThatBelongsInCatalogOrder) {
    Catalog catalog;
    catalog.name = "R";
    catalog.FindOrCreateFolder("B")->files = {File("b2", "", false, {12}),
                                              File("b1", "", false, {3})};
    catalog.FindOrCreateFolder("A")->files = {File("a1", "", false, {3, 12}), File("a2", "")};
    catalog.RebuildFolders();
    // A root that kept files (as a catalog file may hold them) is walked first.
    catalog.files = {File("r", "", false, {12})};

    const struct {
        int number;
        std::vector<std::string> files;
    } cases[] = {
        {12, {"R/r", "A/a1", "B/b2"}},
        {3, {"A/a1", "B/b1"}},
        {0, {"A/a2"}},     // the files of no complex
        {7, {}},           // a number no file has
        {65536 + 12, {}},  // beyond what a stored number holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(FilesOfComplex(catalog, c.number)), c.files) << c.number;
}

}  // namespace
}  // namespace nemra
