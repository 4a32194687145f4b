// The library directory: -library= / --library when given, else the directory that holds the
// opened catalog.
#include <gtest/gtest.h>

#include <unistd.h>

#include "catalog/LibraryDirectory.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// An empty option stands for one that was not given. The working directory completes whichever
// path is relative, the catalog's or the option's.
struct LibraryCase {
    // Ends the name of the generated test, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    const char* catalog;
    const char* option;
    const char* workingDirectory;
    const char* library;
};

class LibraryDirectoryTest : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryDirectoryTest, Decides) {
    const LibraryCase& c = GetParam();
    EXPECT_EQ(LibraryDirectory(c.catalog, c.option, c.workingDirectory), c.library);
}

// Paths are folded as text. In dot_steps, "./a/../lib//x.nm" under "/home/me/" loses "a/..", the
// doubled slash and the file name, which leaves "/home/me/lib". A trailing slash goes too, except
// where the answer is the root itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryDirectoryTest,
    ::testing::Values(
        LibraryCase{"catalog_on_a_disc", "/media/disc/nemra.nm", "", "/home/me", "/media/disc"},
        LibraryCase{"bare_name", "nemra.nm", "", "/media/cdrom", "/media/cdrom"},
        LibraryCase{"relative_path", "lib/x.nm", "", "/home/me", "/home/me/lib"},
        LibraryCase{"dot_steps", "./a/../lib//x.nm", "", "/home/me/", "/home/me/lib"},
        LibraryCase{"up_from_working_directory", "../x.nm", "", "/home/me", "/home"},
        LibraryCase{"catalog_in_the_root", "/x.nm", "", "/home/me", "/"},
        LibraryCase{"option_wins", "/media/disc/nemra.nm", "/srv/lib/", "/home/me", "/srv/lib"},
        LibraryCase{"relative_option", "/media/disc/nemra.nm", "lib", "/home/me", "/home/me/lib"},
        LibraryCase{"option_root", "x.nm", "/", "/home/me", "/"},
        LibraryCase{"cyrillic", "/media/Диск 1/каталог.nm", "", "/", "/media/Диск 1"}),
    [](const ::testing::TestParamInfo<LibraryCase>& row) { return row.param.name; });

// Every front end names a catalog's root so; a relative path counts from the working
// directory, and the stored name goes.
TEST(NameRootAfterLibrary, NamesTheRootInCodePage1251) {
    TempDir dir;
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end, before the temporary directory goes.
    const std::string previous = WorkingDirectory();
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    const std::string here = WorkingDirectory();
    Catalog catalog;
    catalog.name = "D:\\STORED";
    // The returned path is UTF-8, while the name left in the catalog is the same path in code page
    // 1251.
    EXPECT_EQ(NameRootAfterLibrary(catalog, "Диск/nemra.nm", ""), here + "/Диск");
    EXPECT_EQ(catalog.name, Utf8ToCp1251(here + "/Диск"));
    EXPECT_EQ(NameRootAfterLibrary(catalog, "Диск/nemra.nm", "/media/cdrom/"), "/media/cdrom");
    EXPECT_EQ(catalog.name, "/media/cdrom");
    EXPECT_EQ(::chdir(previous.c_str()), 0);
}

}  // namespace
}  // namespace nemra
