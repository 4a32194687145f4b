/*
 * Checks the order of file rows by name, and of plain texts, against lists written by hand and
 * against a second sort. SortRowsByName and SortByName rearrange FileRefs in place, while
 * RowOrderByText moves nothing and returns positions in its input.
 */
#include <gtest/gtest.h>

#include "catalog/Catalog.h"
#include "list/FileRef.h"
#include "list/RowOrder.h"
#include "support/CatalogGenerator.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::vector<std::string> Names(const std::vector<FileRef>& refs) {
    std::vector<std::string> names;
    for (const FileRef& ref : refs)
        names.push_back(Cp1251ToUtf8(ref.File()->Name()));
    return names;
}

TEST(RowOrderTest, OrdersLikeTheFileList) {
    CatalogFolder folder;
    for (const char* name : {"b.rar", "ЯКОРЬ.doc", "X.DOC.EXE", "x.doc", "A.DOC", "акт", "Акт.doc",
                             "_z", "Ёлка", "ель"})
        folder.AddFile(Utf8ToCp1251(name));
    std::vector<FileRef> refs;
    for (std::size_t i = 0; i < folder.files.size(); ++i)
        refs.emplace_back(&folder, i);
    // Sorts the refs only; folder.files keeps the order in which the names were added.
    SortRowsByName(refs);
    // Latin before Cyrillic (unsigned bytes), case ignored, a prefix first; "ё" (0xB8) comes
    // before every other Cyrillic letter.
    EXPECT_EQ(Names(refs),
              (std::vector<std::string>{"_z", "A.DOC", "b.rar", "x.doc", "X.DOC.EXE", "Ёлка", "акт",
                                        "Акт.doc", "ель", "ЯКОРЬ.doc"}));
}

TEST(RowOrderTest, SameOrderAsSortByNameOnAGeneratedCatalog) {
    Catalog catalog;
    GenerateCatalog(catalog, 20000, 3);
    std::vector<FileRef> refs;
    for (CatalogFolder* folder : catalog.folders)
        for (std::size_t i = 0; i < folder->files.size(); ++i)
            refs.emplace_back(folder, i);
    // Copied before either sort runs, so both start from the same walk order.
    std::vector<FileRef> expected = refs;
    SortByName(expected);
    SortRowsByName(refs);
    ASSERT_EQ(refs.size(), expected.size());
    // Compares lowercased names, not the refs, so rows whose names differ only in case may stand
    // in either order here.
    for (std::size_t i = 0; i < refs.size(); ++i)
        ASSERT_EQ(ToLowerCp1251(refs[i].File()->Name()), ToLowerCp1251(expected[i].File()->Name()))
            << i;
}

// Any column's texts order as names do: letter case ignored, Cyrillic included, equal texts
// in the order they came.
TEST(RowOrderTest, TextsOrderAsNamesDo) {
    const std::string texts[] = {Utf8ToCp1251("кровля"), "b", Utf8ToCp1251("Вторая"), "",
                                 Utf8ToCp1251("КРОВЛЯ"), "B"};
    // The views point into texts, which has to outlive them. The empty text (3) comes first, then
    // "b" (1) before "B" (5), then 2, and 0 before 4, since equal texts keep their order.
    const std::vector<std::string_view> views(std::begin(texts), std::end(texts));
    EXPECT_EQ(RowOrderByText(views), (std::vector<std::uint32_t>{3, 1, 5, 2, 0, 4}));
}

}  // namespace
}  // namespace nemra
