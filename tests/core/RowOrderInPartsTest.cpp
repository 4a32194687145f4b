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

std::vector<const CatalogFile*> FilesOf(const CatalogFolder& folder) {
    std::vector<const CatalogFile*> files;
    for (const CatalogFile& file : folder.files)
        files.push_back(&file);
    return files;
}

// RowOrderByName's order on one part and on each count of parts the window takes.
void ExpectSameOrderInParts(const std::vector<const CatalogFile*>& files) {
    const std::vector<std::uint32_t> expected = RowOrderByName(files);
    for (unsigned parts = 1; parts <= 8; ++parts)
        EXPECT_EQ(RowOrderByNameInParts(files, parts), expected) << parts << " parts";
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
    // A few names that share sixteen bytes and no others their first eight.
    for (const char* name : {"0123456789abcdefZ", "0123456789ABCDEFy", "0123456789abcdef"})
        names.push_back(name);
    names.push_back(std::string("0123456789abcdef\0", 17));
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
    std::vector<const CatalogFile*> files = FilesOf(folder);
    files.insert(files.begin() + 5, nullptr);
    files.push_back(nullptr);
    ExpectSameOrderInParts(files);
}

// Names sharing a beginning of each length around the steps of eight bytes the order takes,
// then parting by one byte or ending (zero bytes against a name's end, case, bytes above
// 0x7F), in groups too large to be compared directly, spread over the walk.
TEST(RowOrderInPartsTest, SameOrderAtEveryDepth) {
    const std::string stem = Utf8ToCp1251("Пособие к СНиП 2.01.07-85 Нагрузки и воздействия");
    std::vector<std::string> endings = {
        "a", "A", "b", "\xC0", "\xE0", "\xFF", std::string("a\0", 2), std::string("\0a", 2)};
    for (std::size_t zeros = 0; zeros < 7; ++zeros)
        endings.push_back(std::string(zeros, '\0'));
    std::vector<std::string> names;
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33}) {
        for (int copy = 0; copy < 4; ++copy) {
            const std::string beginning = stem.substr(0, length);
            for (const std::string& ending : endings)
                names.push_back((copy % 2 ? ToLowerCp1251(beginning) : beginning) + ending);
        }
    }
    for (int i = 0; i < 300; ++i)
        names.push_back(stem + std::to_string(i % 150));
    // Two groups that share 63 bytes, so that the order goes many steps deeper at once, and
    // part on the last byte of a step of eight; in the first, one name ends there and the
    // case changes, in the second the bytes are the same as they stand.
    for (const char* number : {"2", "3"}) {
        const std::string shared =
            Utf8ToCp1251(std::string("Изменение № ") + number +
                         " к СНиП 2.01.07-85 Нагрузки и воздействия, раздел 10.")
                .substr(0, 63);
        if (*number == '2')
            names.push_back(shared);
        for (int k = 0; k < 26; ++k) {
            const std::string name = shared + static_cast<char>('a' + k * 11 % 26) + ".doc";
            names.push_back(k % 3 || *number == '3' ? name : ToLowerCp1251(name));
        }
    }
    CatalogFolder folder;
    for (std::size_t i = 0; i < names.size(); ++i)
        folder.AddFile(names[i * 7919 % names.size()]);
    ExpectSameOrderInParts(FilesOf(folder));
}

// No row, one, two (a gone file among them), and many rows of one name in different cases:
// then no splitter parts the rows, and every part's slices make one run.
TEST(RowOrderInPartsTest, FewRowsAndOneName) {
    CatalogFolder folder;
    folder.AddFile("b");
    folder.AddFile("A");
    for (int i = 0; i < 1000; ++i)
        folder.AddFile(i % 2 ? "Same.doc" : "SAME.DOC");
    const CatalogFile* b = &folder.files[0];
    const CatalogFile* a = &folder.files[1];
    for (const std::vector<const CatalogFile*>& files :
         std::vector<std::vector<const CatalogFile*>>{
             {}, {a}, {nullptr}, {b, a}, {a, b}, {a, nullptr}, {nullptr, nullptr}}) {
        ExpectSameOrderInParts(files);
    }
    std::vector<const CatalogFile*> same = FilesOf(folder);
    same.erase(same.begin(), same.begin() + 2);
    ExpectSameOrderInParts(same);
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
