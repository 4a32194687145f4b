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

struct FileFields {
    const char* name;
    const char* description;
    bool missing = false;
    std::vector<ComplexId> complexes = {};
};

CatalogFile& AddFile(CatalogFolder& folder, const FileFields& f) {
    CatalogFile& file = folder.AddFile(f.name);
    folder.SetDescription(file, f.description);
    folder.SetComplexes(file, f.complexes);
    file.SetMissing(f.missing);
    return file;
}

void AddFiles(CatalogFolder& folder, const std::vector<FileFields>& fields) {
    for (const FileFields& f : fields)
        AddFile(folder, f);
}

TEST(FolderImage, AQuestionMarkForAnUndescribedOrMissingFileOfItsOwn) {
    struct Case {
        const char* label;
        std::vector<FileFields> files;
        StripImage image;
    };
    const std::vector<Case> cases = {
        {"no files", {}, StripImage::ClosedFolder},
        {"all described", {{"a", "x"}, {"b", "y"}}, StripImage::ClosedFolder},
        {"one undescribed", {{"a", "x"}, {"b", ""}}, StripImage::QuestionMark},
        {"one missing", {{"a", "x", true}}, StripImage::QuestionMark},
    };
    for (const Case& c : cases) {
        CatalogFolder folder("F");
        AddFiles(folder, c.files);
        EXPECT_EQ(FolderImage(folder), c.image) << c.label;
    }
    // Only its own files count, not those of its subfolders.
    CatalogFolder parent("P");
    AddFile(*parent.FindOrCreateChild("C"), {"c", ""});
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
        FileFields file;
        StripImage image;
    };
    const std::vector<Case> cases = {
        {{"a.doc", "", true}, StripImage::Missing},
        {{"a.doc", "x", true}, StripImage::Missing},
        {{"a.doc", ""}, StripImage::QuestionMark},
        {{"x.doc", "x"}, StripImage::TextPage},
        {{"X.DOC", "x"}, StripImage::TextPage},
        {{"X.DOC.EXE", "x"}, StripImage::TextPage},  // shown as X.DOC
        {{"doc", "x"}, StripImage::PageW},
        {{".doc", "x"}, StripImage::PageW},  // five characters at least
        {{"x.doc.rar", "x"}, StripImage::PageW},
        {{"NORMA.EXE", "x"}, StripImage::PageW},
    };
    CatalogFolder folder;
    for (const Case& c : cases)
        EXPECT_EQ(FileImage(AddFile(folder, c.file)), c.image) << c.file.name;
}

std::vector<std::string> Names(const std::vector<FileRef>& refs) {
    std::vector<std::string> names;
    for (const FileRef& ref : refs)
        names.push_back(std::string(ref.folder->Name()) + "/" + std::string(ref.File()->Name()));
    return names;
}

TEST(FilesOfComplex, EveryFileThatBelongsInCatalogOrder) {
    Catalog catalog;
    catalog.SetName("R");
    AddFiles(*catalog.FindOrCreateFolder("B"), {{"b2", "", false, {12}}, {"b1", "", false, {3}}});
    AddFiles(*catalog.FindOrCreateFolder("A"), {{"a1", "", false, {3, 12}}, {"a2", ""}});
    catalog.RebuildFolders();
    // A root that kept files (as a catalog file may hold them) is walked first.
    AddFile(catalog, {"r", "", false, {12}});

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
