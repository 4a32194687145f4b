#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "list/RowOrder.h"
#include "list/RowOrderInParts.h"
#include "support/CatalogGenerator.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::vector<const CatalogFile*> FilesOf(const Catalog& catalog) {
    std::vector<const CatalogFile*> files;
    for (const CatalogFolder* folder : catalog.folders)
        for (const CatalogFile& file : folder->files)
            files.push_back(&file);
    return files;
}

// Names that meet in every way the order has: case, a prefix, zero bytes against the end of
// a name, equal names (kept in walk order), long shared beginnings, and gone files.
TEST(RowOrderInPartsTest, SameOrderAsRowOrderByName) {
    std::vector<std::string> names;
    for (const char* name :
         {"b.rar", "ЯКОРЬ.doc", "X.DOC.EXE", "x.doc", "A.DOC", "акт", "Акт.doc", "_z", "Ёлка",
          "ель", "", "a", "A", "ab", "AB", "абвгдежз", "АБВГДЕЖЗ", "абвгдежзи", "абвгдеж"})
        names.push_back(Utf8ToCp1251(name));
    for (const std::string& zeros :
         {std::string("a\0", 2), std::string("a\0\0", 3), std::string("ab\0\0\0\0\0\0", 8),
          std::string("ab\0\0\0\0\0\0x", 9), std::string("\0", 1)})
        names.push_back(zeros);
    const std::string shared = Utf8ToCp1251("Пособие к СНиП 3.0");
    for (int i = 0; i < 300; ++i)
        names.push_back(shared + std::to_string((i * 7919) % 97) + (i % 3 ? ".rar" : ".RAR"));
    // Every name twice, case changed, far apart in the walk.
    const std::size_t distinct = names.size();
    for (std::size_t i = 0; i < distinct; ++i)
        names.push_back(ToLowerCp1251(names[distinct - 1 - i]));

    CatalogFolder folder;
    for (const std::string& name : names)
        folder.AddFile(name);
    std::vector<const CatalogFile*> files;
    for (const CatalogFile& file : folder.files)
        files.push_back(&file);
    files.insert(files.begin() + 5, nullptr);
    files.push_back(nullptr);

    const std::vector<std::uint32_t> expected = RowOrderByName(files);
    for (unsigned parts : {1u, 2u, 3u, 8u})
        EXPECT_EQ(RowOrderByNameInParts(files, parts), expected) << parts << " parts";
}

TEST(RowOrderInPartsTest, SameOrderOnAGeneratedCatalog) {
    Catalog catalog;
    GenerateCatalog(catalog, 30000, 5);
    const std::vector<const CatalogFile*> files = FilesOf(catalog);
    const std::vector<std::uint32_t> expected = RowOrderByName(files);
    for (unsigned parts : {1u, 5u, 8u})
        ASSERT_EQ(RowOrderByNameInParts(files, parts), expected) << parts << " parts";
}

}  // namespace
}  // namespace nemra
