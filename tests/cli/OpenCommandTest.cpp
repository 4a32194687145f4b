#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "support/RarWriter.h"
#include "support/ScratchDir.h"
#include "text/Encoding.h"

namespace nemra::cli {
namespace {

class OpenCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = scratch.Root() + "/lib";
        std::filesystem::create_directories(library + "/НОРМЫ/Часть 1");
        std::ofstream(library + "/НОРМЫ/Часть 1/x.doc") << "x";
        RarWriter().AddFile("ПРАВИЛА.DOC", "rules").WriteTo(library + "/НОРМЫ/snip.rar");
        RarWriter().AddFile("a.rtf", "rtf").WriteTo(library + "/НОРМЫ/rtf.rar");
        std::ofstream(library + "/НОРМЫ/bad.exe") << RarWriter::SfxStub(0x400);

        Catalog c;
        CatalogFolder* norm = c.FindOrCreateFolder(Utf8ToCp1251("Нормы"));
        for (const char* name : {"snip.rar", "rtf.rar", "bad.exe"}) {
            norm->AddFile(name);
        }
        c.FindOrCreateFolder(Utf8ToCp1251("Нормы\\Часть 1"))->AddFile("x.doc");
        c.RebuildFolders();
        catalog = scratch.Root() + "/cat.nm";
        SaveCatalog(static_cast<const Catalog&>(c), catalog);
    }

    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--library", library, "open", catalog});
        return RunCli(args, "/unused", out, err);
    }

    ScratchDir scratch;
    std::string library;
    std::string catalog;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(OpenCommandTest, PrintsTheTargetOrTheMessage) {
    EXPECT_EQ(Run({"нормы/ЧАСТЬ 1/X.DOC"}), kExitOk);
    EXPECT_EQ(out.str(), library + "/НОРМЫ/Часть 1/x.doc\n");
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(Run({"Нормы/SNIP.RAR"}), kExitOk);
    const std::string unpacked = out.str().substr(0, out.str().size() - 1);
    EXPECT_EQ(unpacked.rfind(scratch.Temp() + "/nemra-", 0), 0u) << unpacked;
    EXPECT_EQ(ScratchDir::Read(unpacked), "rules") << "unpacked files stay for the caller";

    EXPECT_EQ(Run({"Нормы/rtf.rar"}), kExitOk);
    EXPECT_EQ(out.str() + err.str(), "");

    EXPECT_EQ(Run({"Нормы/bad.exe"}), kExitFailure);
    EXPECT_EQ(out.str(), "");
    // No archive, so no private directory: the details name where it would go.
    EXPECT_EQ(err.str(), "Не удаётся распаковать архив\n" + library +
                             "/НОРМЫ/bad.exe\n\nЭто не архив, или он повреждён.\nrar arc=13\n" +
                             scratch.Temp() + "/\n");

    EXPECT_EQ(Run({"Нормы/none.doc"}), kExitFailure);
    EXPECT_EQ(err.str(), "В каталоге нет файла\nНормы/none.doc\n");
    EXPECT_EQ(Run({"x.doc"}), kExitFailure) << "the file is not in the root";
}

TEST_F(OpenCommandTest, NameThatCodePage1251CannotHoldNamesNoFile) {
    std::ofstream(library + "/НОРМЫ/a?.doc") << "x";
    Catalog c;
    LoadCatalog(catalog, c);
    c.FindOrCreateFolder(Utf8ToCp1251("Нормы"))->AddFile("a?.doc");
    SaveCatalog(static_cast<const Catalog&>(c), catalog);

    // "✓" has no 1251 byte: its stand-in "?" must not make it another file's name.
    EXPECT_EQ(Run({"Нормы/a✓.doc"}), kExitFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "В каталоге нет файла\nНормы/a✓.doc\n");
    EXPECT_EQ(Run({"Нормы/a?.doc"}), kExitOk);
    EXPECT_EQ(out.str(), library + "/НОРМЫ/a?.doc\n");
}

TEST_F(OpenCommandTest, ControlCharactersInNamesPrintEscaped) {
    std::ofstream(library + "/НОРМЫ/x\033]0;T\007.doc") << "x";
    std::ofstream(library + "/НОРМЫ/bad\nrar arc=0.exe") << RarWriter::SfxStub(0x400);
    Catalog c;
    LoadCatalog(catalog, c);
    CatalogFolder* norm = c.FindOrCreateFolder(Utf8ToCp1251("Нормы"));
    norm->AddFile("x\033]0;T\007.doc");
    norm->AddFile("bad\nrar arc=0.exe");
    SaveCatalog(static_cast<const Catalog&>(c), catalog);

    EXPECT_EQ(Run({"Нормы/x\033]0;T\007.doc"}), kExitOk);
    EXPECT_EQ(out.str(), library + "/НОРМЫ/x\\x1b]0;T\\x07.doc\n");
    EXPECT_EQ(Run({"Нормы/bad\nrar arc=0.exe"}), kExitFailure);
    EXPECT_EQ(err.str(), "Не удаётся распаковать архив\n" + library +
                             "/НОРМЫ/bad\\nrar arc=0.exe\n\nЭто не архив, или он повреждён.\n"
                             "rar arc=13\n" +
                             scratch.Temp() + "/\n");
    EXPECT_EQ(Run({"Нормы/\033[2J"}), kExitFailure);
    EXPECT_EQ(err.str(), "В каталоге нет файла\nНормы/\\x1b[2J\n");
}

TEST_F(OpenCommandTest, WrongUsageExitsWithTwo) {
    EXPECT_EQ(Run({}), kExitUsage);
    EXPECT_EQ(Run({"a", "--launch", "b"}), kExitUsage);
    EXPECT_EQ(Run({"a", "--other"}), kExitUsage);
}

TEST_F(OpenCommandTest, LaunchHandsThePathToXdgOpenAsOneArgument) {
    const std::string bin = scratch.Root() + "/bin";
    const std::string record = scratch.Root() + "/argv.txt";
    std::filesystem::create_directory(bin);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record
                                     << ".part' && mv '" << record << ".part' '" << record << "'\n";
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    std::ofstream(library + "/НОРМЫ/Часть 1/it's; $(x) & y.doc") << "x";
    Catalog c;
    LoadCatalog(catalog, c);
    c.FindOrCreateFolder(Utf8ToCp1251("Нормы\\Часть 1"))->AddFile("it's; $(x) & y.doc");
    SaveCatalog(static_cast<const Catalog&>(c), catalog);

    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    const int code = Run({"Нормы/Часть 1/it's; $(x) & y.doc", "--launch"});
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(code, kExitOk) << err.str();
    for (int i = 0; i < 300 && !std::filesystem::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ScratchDir::Read(record), "1|" + library + "/НОРМЫ/Часть 1/it's; $(x) & y.doc|");
}

}  // namespace
}  // namespace nemra::cli
