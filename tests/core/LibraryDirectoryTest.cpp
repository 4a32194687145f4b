// The library directory: -library= / --library when given, else the directory that holds the
// opened catalog; in the core rule and in nemra-cli.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "catalog/LibraryDirectory.h"
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "core/ScratchDir.h"

namespace nemra {
namespace {

struct LibraryCase {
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

// nemra-cli names the root as the window does: `open` prints the document's path, which
// begins with the library directory.
class CliLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        disc = scratch.Root() + "/disc";
        std::filesystem::create_directories(disc + "/A");
        std::ofstream(disc + "/A/x.doc") << "x";
        Catalog c;
        c.FindOrCreateFolder("A")->files.emplace_back("x.doc");
        c.RebuildFolders();
        SaveCatalog(static_cast<const Catalog&>(c), disc + "/nemra.nm");
        previous = WorkingDirectory();
        EXPECT_EQ(::chdir(scratch.Root().c_str()), 0);
        here = WorkingDirectory();
    }
    void TearDown() override { EXPECT_EQ(::chdir(previous.c_str()), 0); }

    std::string Open(std::vector<std::string> args) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(cli::RunCli(args, std::string(), out, err), cli::kExitOk) << err.str();
        return out.str();
    }

    ScratchDir scratch;
    std::string disc;
    std::string previous;
    std::string here;  // the scratch directory as the process spells its working directory
};

TEST_F(CliLibraryTest, DefaultsToTheCatalogsDirectory) {
    EXPECT_EQ(Open({"open", disc + "/nemra.nm", "A/x.doc"}), disc + "/A/x.doc\n");
    EXPECT_EQ(Open({"open", "disc/nemra.nm", "A/x.doc"}), here + "/disc/A/x.doc\n");
    EXPECT_EQ(Open({"--library", "elsewhere/", "open", "disc/nemra.nm", "A/x.doc"}),
              here + "/elsewhere/A/x.doc\n");
}

}  // namespace
}  // namespace nemra
