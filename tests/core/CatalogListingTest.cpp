#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogStorage.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}
std::string Golden(const char* name) {
    return TempDir::Read(std::string(NEMRA_TEST_DATA_DIR) + "/" + name);
}

void AddFile(CatalogFolder& folder, const char* name, const char* description,
             const std::vector<ComplexId>& complexes) {
    CatalogFile& f = folder.AddFile(W(name));
    folder.SetDescription(f, W(description));
    folder.SetComplexes(f, complexes);
}

// Two folders with files and one without; files deliberately out of name order.
void BuildFixture(Catalog& c) {
    c.SetName("D:\\LIB");
    CatalogFolder* norm = c.FindOrCreateFolder("NORM");
    norm->SetDescription(W("Нормы"));
    AddFile(*norm, "Сборник.rar", "Doc", {12, -3});
    AddFile(*norm, "Setup.EXE", "Line1\r\nLine2", {});
    AddFile(*norm, "(A).rar", "", {7});
    AddFile(*norm, "Нормы 2.01-85 (Нагрузки).rar", "{x}\\y", {});
    c.FindOrCreateFolder("NORM\\Part1")->SetDescription("(old)");
    AddFile(*c.FindOrCreateFolder("Z"), "readme.exe  ", "Описание", {1});
    c.RebuildFolders();
}

TEST(CatalogListing, TextListingGoldenBytes) {
    Catalog c;
    BuildFixture(c);
    int lines = 0;
    const std::string text = TextListing(c, &lines);
    EXPECT_EQ(text, Golden("listing.txt"));
    EXPECT_EQ(lines, 5);
    // The description's "\r\n" reaches the file as 0D 0D 0A; "Н" is 0x8D in code page 866.
    EXPECT_NE(text.find("Line1\r\r\nLine2"), std::string::npos);
    EXPECT_NE(text.find("(\x8D"), std::string::npos);
}

TEST(CatalogListing, RtfListingGoldenBytes) {
    Catalog c;
    BuildFixture(c);
    const std::string rtf = RtfListing(c);
    EXPECT_EQ(rtf, Golden("listing.rtf"));
    for (const char ch : rtf) {
        const auto b = static_cast<unsigned char>(ch);
        ASSERT_TRUE(b < 0x80 && (b >= 0x20 || b == '\r' || b == '\n')) << int(b);
    }
}

// Every byte value in names, descriptions, folder names and a category; the RTF specials, each
// kind of line break, empty texts, the extreme complexes. The three files of a save of it are
// pinned byte for byte, and the image must come back unchanged.
TEST(CatalogListing, EveryByteValueSavesAsPinned) {
    const std::string fixture = std::string(NEMRA_TEST_DATA_DIR) + "/every-byte.nm";
    Catalog c;
    LoadCatalog(fixture, c);
    TempDir dir;
    SaveCatalog(c, dir.File("every-byte.nm"));
    for (const char* name : {"every-byte.nm", "every-byte.txt", "every-byte.rtf"})
        EXPECT_EQ(TempDir::Read(dir.File(name)), Golden(name)) << name;
}

TEST(CatalogListing, FoldersWithoutFiles) {
    Catalog c;
    c.SetName("/media/cdrom");
    c.FindOrCreateFolder("A")->SetDescription("x");
    c.FindOrCreateFolder("A\\B");
    c.RebuildFolders();
    const std::string heading = Cp1251ToCp866(W(" Содержимое каталога: "));
    EXPECT_EQ(TextListing(c), "\r\n" + heading + "A (x)\r\n\r\n\r\n" + heading + "A\\B\r\n\r\n");
    EXPECT_EQ(RtfListing(c), Golden("empty.rtf"));
}

TEST(CatalogListing, NameHelpers) {
    struct Case {
        const char* name;
        const char* listing;
        const char* stripped;
    };
    const std::vector<Case> cases = {
        {"Нормы 2.01-85 (Нагрузки).rar", "Нормы 2.01-85", "Нормы 2.01-85 (Нагрузки).rar"},
        {"Readme.exe", "Readme", "Readme"},
        {"Setup.EXE", "Setup", "Setup"},
        {"Сборник.rar", "Сборник", "Сборник.rar"},
        {"(A).rar", "(A)", "(A).rar"},
        {".rar", ".rar", ".rar"},  // not longer than four bytes: kept
        {"a.Rar", "a", "a.Rar"},
        {"x  (y).doc", "x", "x  (y).doc"},
        {" ", " ", " "},  // the first byte is never cut
        {"A (", "A", "A ("},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListingName(W(c.name)), W(c.listing)) << c.name;
        EXPECT_EQ(StripExe(W(c.name)), W(c.stripped)) << c.name;
    }
}

TEST(CatalogListing, RtfEscape) {
    EXPECT_EQ(RtfEscape("a\\b{c}"), "a\\\\b\\{c\\}");
    EXPECT_EQ(RtfEscape("09AZ[]^_`az"), "09AZ[]^_`az");
    EXPECT_EQ(RtfEscape(" \n/@|~"), "\\'20\\'0a\\'2f\\'40\\'7c\\'7e");
    EXPECT_EQ(RtfEscape(W("Яя")), "\\'df\\'ff");
}

TEST(CatalogListing, ListingPath) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"/lib/cat.nm", "/lib/cat.txt"},  {"cat", "cat.txt"},
        {"/lib.d/cat", "/lib.d/cat.txt"}, {"a.b.nm", "a.b.txt"},
        {"/lib/.nm", "/lib/.txt"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ListingPath(in, ".txt"), out) << in;
}

TEST(CatalogListing, RelativePathsForUnusualRootNames) {
    // The root's part of the path is cut whatever its name: empty, or ending in "\\".
    for (const char* root : {"", "E:\\", "/"}) {
        Catalog c;
        c.SetName(root);
        c.FindOrCreateFolder("NORM\\P");
        c.RebuildFolders();
        EXPECT_NE(TextListing(c).find(": NORM\\P\r\n"), std::string::npos) << root;
    }
}

TEST(CatalogListing, UnwritableListingIsSkipped) {
    Catalog c;
    BuildFixture(c);
    EXPECT_EQ(WriteTextListing(c, "/nonexistent-dir/x.txt"), 0);
    EXPECT_FALSE(WriteRtfListing(c, "/nonexistent-dir/x.rtf"));
    TempDir dir;
    EXPECT_EQ(WriteTextListing(c, dir.File("x.txt")), 5);
    EXPECT_EQ(TempDir::Read(dir.File("x.txt")), Golden("listing.txt"));
}

}  // namespace
}  // namespace nemra
