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
    a->files.emplace_back("b.doc");
    a->files.emplace_back("a.doc");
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
                                                         : breach->folder->name;
    EXPECT_EQ(folder, c.folder);
    // Names may be long; their beginning tells them apart.
    EXPECT_EQ(breach->file ? breach->file->name.substr(0, 5) : "", c.file);
    CatalogBuffer image;
    EXPECT_THROW(WriteCatalog(catalog, image), CatalogLimitError);
}

CatalogFile& FileA(Catalog& c) {
    return c.FindOrCreateFolder("A")->files[1];  // a.doc
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogLimitsTest,
    ::testing::Values(
        LimitCase{"root_description", [](Catalog& c) { c.description.assign(kOver, 'x'); },
                  Quantity::DescriptionLength, "/", "", kOver},
        LimitCase{"file_description", [](Catalog& c) { FileA(c).description.assign(kOver, 'x'); },
                  Quantity::DescriptionLength, "A", "a.doc", kOver},
        LimitCase{"files_in_name_order",
                  [](Catalog& c) {
                      for (CatalogFile& file : c.FindOrCreateFolder("A")->files)
                          file.name.append(kCatalogFieldLimit, 'x');
                  },
                  Quantity::NameLength, "A", "a.doc", kCatalogFieldLimit + 5},
        LimitCase{"complexes", [](Catalog& c) { FileA(c).complexes.assign(kOver, 1); },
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
    FileA(catalog).description.assign(kCatalogFieldLimit, 'x');
    EXPECT_FALSE(FindLimitBreach(catalog));
}

}  // namespace
}  // namespace nemra
