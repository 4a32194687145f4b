// nemra-cli names the root after the library directory as the window does: --library when
// given, else the directory that holds the catalog.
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
#include "support/ScratchDir.h"

namespace nemra {
namespace {

// nemra-cli names the root as the window does: `open` prints the document's path, which
// begins with the library directory.
class CliLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        disc = scratch.Root() + "/disc";
        std::filesystem::create_directories(disc + "/A");
        std::ofstream(disc + "/A/x.doc") << "x";
        Catalog c;
        c.FindOrCreateFolder("A")->AddFile("x.doc");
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
