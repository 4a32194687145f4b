// The first part of a catalog that a catalog file cannot hold: found in the order the file is
// written, and always one the writer refuses too.
#include <gtest/gtest.h>

#include <functional>

#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/CatalogLimits.h"

namespace nemra {
namespace {

using Quantity = CatalogLimitBreach::Quantity;
constexpr std::size_t kOver = kCatalogFieldLimit + 1;

struct LimitCase {
    const char* name;
    std::function<void(Catalog&)> build;  // spoils the sample catalog
    Quantity quantity;
    const char* folder;  // the folder named, "" for none, "/" for the root
    const char* file;    // the first five letters of the file named, "" for none
    std::size_t size;
};

// The root and A, with the files A/a.doc and A/b.doc.
void Sample(Catalog& catalog) {
    CatalogFolder* a = catalog.FindOrCreateFolder("A");
    a->AddFile("b.doc");
    a->AddFile("a.doc");
    catalog.RebuildFolders();
}

class CatalogLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(CatalogLimitsTest, FindsWhatTheWriterRefuses) {
    const LimitCase& c = GetParam();
    Catalog catalog;
    Sample(catalog);
    c.build(catalog);
    const std::optional<CatalogLimitBreach> breach = FindLimitBreach(catalog);
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->quantity, c.quantity);
    EXPECT_EQ(breach->size, c.size);
    const std::string folder = !breach->folder           ? ""
                               : !breach->folder->parent ? "/"
                                                         : std::string(breach->folder->Name());
    EXPECT_EQ(folder, c.folder);
    // Names may be long; their beginning tells them apart.
    EXPECT_EQ(breach->file ? breach->file->Name().substr(0, 5) : std::string_view(), c.file);
    // The writer refuses with the same rule, in the message of the breach.
    CatalogBuffer image;
    try {
        WriteCatalog(catalog, image);
        ADD_FAILURE() << "written";
    } catch (const CatalogLimitError& e) {
        EXPECT_EQ(e.what(), LimitBreachMessage(*breach));
    }
    EXPECT_TRUE(image.data.empty());
}

CatalogFolder& FolderA(Catalog& c) {
    return *c.FindOrCreateFolder("A");
}

CatalogFile& FileA(Catalog& c) {
    return FolderA(c).files[1];  // a.doc
}

void DescribeFileA(Catalog& c, std::size_t length) {
    FolderA(c).SetDescription(FileA(c), std::string(length, 'x'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogLimitsTest,
    ::testing::Values(
        LimitCase{"root_description", [](Catalog& c) { c.SetDescription(std::string(kOver, 'x')); },
                  Quantity::DescriptionLength, "/", "", kOver},
        LimitCase{"file_description", [](Catalog& c) { DescribeFileA(c, kOver); },
                  Quantity::DescriptionLength, "A", "a.doc", kOver},
        LimitCase{"files_in_name_order",
                  [](Catalog& c) {
                      for (CatalogFile& file : FolderA(c).files) {
                          FolderA(c).SetName(file, std::string(file.Name()) +
                                                       std::string(kCatalogFieldLimit, 'x'));
                      }
                  },
                  Quantity::NameLength, "A", "a.doc", kCatalogFieldLimit + 5},
        LimitCase{
            "complexes",
            [](Catalog& c) { FolderA(c).SetComplexes(FileA(c), std::vector<ComplexId>(kOver, 1)); },
            Quantity::Complexes, "A", "a.doc", kOver},
        LimitCase{"files", [](Catalog& c) { c.FindOrCreateFolder("A")->files.resize(kOver); },
                  Quantity::Files, "A", "", kOver},
        LimitCase{"categories", [](Catalog& c) { c.categories.resize(kOver); },
                  Quantity::Categories, "", "", kOver},
        LimitCase{"category_text",
                  [](Catalog& c) {
                      c.categories = {{3, "ok"}, {12, std::string(kOver, 'x')}};
                  },
                  Quantity::CategoryText, "", "", kOver}),
    [](const ::testing::TestParamInfo<LimitCase>& row) { return row.param.name; });

TEST(CatalogLimits, CatalogThatFitsHasNoBreach) {
    Catalog catalog;
    Sample(catalog);
    DescribeFileA(catalog, kCatalogFieldLimit);
    EXPECT_FALSE(FindLimitBreach(catalog));
}

}  // namespace
}  // namespace nemra
