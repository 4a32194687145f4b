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

// The messages nemra-cli prints for a refused save, word for word.
TEST(CatalogLimits, MessagesNameTheEntryByItsNativePath) {
    const struct {
        std::function<void(Catalog&)> build;
        const char* message;
    } cases[] = {
        {[](Catalog& c) { FileA(c).description.assign(kOver, 'x'); },
         "Cannot save: the description length of the file \"/lib/A/a.doc\" is 32768; a catalog "
         "file holds at most 32767."},
        {[](Catalog& c) { c.complexes.assign(40000, 1); },
         "Cannot save: the number of complexes of the root folder is 40000; a catalog file "
         "holds at most 32767."},
        {[](Catalog& c) { c.FindOrCreateFolder("A")->files.resize(kOver); },
         "Cannot save: the number of files of the folder \"/lib/A\" is 32768; a catalog file "
         "holds at most 32767."},
        {[](Catalog& c) {
             c.categories = {{-12, std::string(kOver, 'x')}};
         },
         "Cannot save: the text length of the category -12 is 32768; a catalog file holds at "
         "most 32767."},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        catalog.name = "/lib";
        Sample(catalog);
        c.build(catalog);
        const std::optional<CatalogLimitBreach> breach = FindLimitBreach(catalog);
        ASSERT_TRUE(breach) << c.message;
        EXPECT_EQ(LimitBreachMessage(*breach), c.message);
    }
}

TEST(CatalogLimits, CatalogThatFitsHasNoBreach) {
    Catalog catalog;
    Sample(catalog);
    FileA(catalog).description.assign(kCatalogFieldLimit, 'x');
    EXPECT_FALSE(FindLimitBreach(catalog));
}

}  // namespace
}  // namespace nemra
