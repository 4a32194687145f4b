#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

namespace nemra::cli {
namespace {

namespace fs = std::filesystem;

class ReadCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        library = dir.File("lib");
        MakeFile("Нормы/a.doc");
        MakeFile("Нормы/Часть 1/b.rar");
        MakeFile("Нормы/Часть 1/Глава/c.doc");
        MakeFile("Нормы/文.doc");
        MakeFile("Нормы/line\nbreak.doc");
        MakeFile("top.doc");
        fs::create_directories(library + "/Пусто");
        catalog = dir.File("cat.nm");
    }
    void MakeFile(const std::string& path) {
        fs::create_directories(fs::path(library + "/" + path).parent_path());
        TempDir::Write(library + "/" + path, "x");
    }
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--library", library, "read"});
        return RunCli(args, "/unused", out, err);
    }
    // Each folder below the root with its files, as "path: file file".
    static std::vector<std::string> Outline(const std::string& path) {
        Catalog c;
        LoadCatalog(path, c);
        std::vector<std::string> lines;
        for (const CatalogFolder* f : c.folders) {
            std::string line = f == &c ? "." : "";
            for (const CatalogFolder* p = f; p->parent; p = p->parent) {
                line = Cp1251ToUtf8(p->Name()) + (line.empty() ? "" : "/") + line;
            }
            line += ":";
            for (const CatalogFile& file : f->files)
                line += " " + Cp1251ToUtf8(file.Name());
            lines.push_back(line);
        }
        return lines;
    }

    TempDir dir;
    std::string library;
    std::string catalog;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(ReadCommandTest, RecursiveReadCataloguesALibraryFromNothing) {
    ASSERT_EQ(Run({catalog, ".", "--recursive"}), kExitOk) << err.str();
    EXPECT_EQ(Outline(catalog), std::vector<std::string>({".:", "Нормы: a.doc line\nbreak.doc",
                                                          "Нормы/Часть 1: b.rar",
                                                          "Нормы/Часть 1/Глава: c.doc", "Пусто:"}));
    EXPECT_EQ(err.str(), "Пропущено: " + library + "/Нормы/文.doc\n");
    EXPECT_EQ(out.str(), "Прочитано папок: 5; в каталоге папок: 5, файлов: 4\n");
    EXPECT_TRUE(fs::exists(dir.File("cat.txt")));
    EXPECT_TRUE(fs::exists(dir.File("cat.rtf")));

    // Read again after changes, one level only, into another file.
    fs::remove(library + "/Нормы/a.doc");
    MakeFile("Нормы/Новая/d.doc");
    const std::string before = TempDir::Read(catalog);
    const std::string other = dir.File("other.nm");
    ASSERT_EQ(Run({catalog, "НОРМЫ/", other}), kExitOk) << err.str();
    EXPECT_EQ(TempDir::Read(catalog), before);
    EXPECT_EQ(Outline(other), std::vector<std::string>({".:", "Нормы: a.doc line\nbreak.doc",
                                                        "Нормы/Новая:", "Нормы/Часть 1: b.rar",
                                                        "Нормы/Часть 1/Глава: c.doc", "Пусто:"}));
    Catalog c;
    LoadCatalog(other, c);
    EXPECT_TRUE(c.children[0]->files[0].IsMissing());
    EXPECT_FALSE(c.children[0]->files[1].IsMissing());
}

TEST_F(ReadCommandTest, ACatalogInsideTheLibraryLeavesOutItsOwnFilesAndIndex) {
    // At the root, where the index would be a folder; in a folder, where the listings and the
    // catalog itself would be files.
    for (const std::string& own : {library + "/nemra.nm", library + "/Нормы/own.nm"}) {
        ASSERT_EQ(Run({own, ".", "--recursive"}), kExitOk) << err.str();
        const std::string index = own.substr(0, own.size() - 3) + ".idx";
        fs::create_directories(index);
        TempDir::Write(index + "/iamglass", "x");
        ASSERT_EQ(Run({own, ".", "--recursive"}), kExitOk) << err.str();
        EXPECT_EQ(Outline(own), std::vector<std::string>({".:", "Нормы: a.doc line\nbreak.doc",
                                                          "Нормы/Часть 1: b.rar",
                                                          "Нормы/Часть 1/Глава: c.doc", "Пусто:"}))
            << own;
        fs::remove_all(index);  // not the index of the next catalog
    }
}

TEST_F(ReadCommandTest, SkippedNamesPrintOnOneLineEach) {
    MakeFile("Нормы/bell\x07\n文.doc");
    MakeFile("Нормы/\xff\xfe.doc");
    MakeFile("Нормы/\xc0\xaf.doc");      // an overlong "/"
    MakeFile("Нормы/\xed\xa0\x80.doc");  // a lone surrogate
    ASSERT_EQ(Run({catalog, ".", "--recursive"}), kExitOk);
    std::vector<std::string> lines;
    std::istringstream in(err.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, std::vector<std::string>({
                         "Пропущено: " + library + "/Нормы/\\xc0\\xaf.doc",
                         "Пропущено: " + library + "/Нормы/\\xed\\xa0\\x80.doc",
                         "Пропущено: " + library + "/Нормы/\\xff\\xfe.doc",
                         "Пропущено: " + library + "/Нормы/bell\\x07\\n文.doc",
                         "Пропущено: " + library + "/Нормы/文.doc",
                     }));
}

// A terminal gets one line of progress, rewritten in place and never wider than the terminal,
// and cleared before the skipped names; anything else gets none (the test above).
TEST_F(ReadCommandTest, ProgressShowsOnATerminalOnly) {
    CliTerminal terminal;
    terminal.stderrIsTerminal = true;
    terminal.columns = 40;
    ASSERT_EQ(RunCli({"--library", library, "read", catalog, ".", "--recursive"}, "/unused", out,
                     err, terminal),
              kExitOk);
    const std::string skipped = "Пропущено: " + library + "/Нормы/文.doc\n";
    const std::string text = err.str();
    ASSERT_GE(text.size(), skipped.size());
    EXPECT_EQ(text.substr(text.size() - skipped.size()), skipped);
    const std::string progress = text.substr(0, text.size() - skipped.size());
    // The first folder at once, with the end of its path.
    const std::string root = library + "/";
    const std::string first = "\rпрочитано папок: 0; читается …" + root.substr(root.size() - 9);
    EXPECT_EQ(progress.substr(0, first.size()), first);
    // Cleared at the end: the cursor back at the start of a blank line.
    EXPECT_EQ(progress.substr(progress.size() - 41), "\r" + std::string(39, ' ') + "\r");
    std::istringstream lines(progress);
    for (std::string line; std::getline(lines, line, '\r');) {
        const auto width =
            std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LE(width, 39) << line;
    }
}

TEST_F(ReadCommandTest, RefusalsLeaveTheCatalogAlone) {
    ASSERT_EQ(Run({catalog, "."}), kExitOk);
    const std::string before = TempDir::Read(catalog);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        {{catalog, "Нет/такого"}, kExitFailure, "В каталоге нет папки\nНет/такого\n"},
        {{catalog},
         kExitUsage,
         "использование: nemra-cli [--library БИБЛИОТЕКА] read КАТАЛОГ ПАПКА "
         "[--recursive] [КУДА]\n"},
        {{catalog, ".", "a", "b"}, kExitUsage, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), c.code) << c.args.size();
        if (!c.err.empty()) {
            EXPECT_EQ(err.str(), c.err);
        }
        EXPECT_EQ(TempDir::Read(catalog), before);
    }
    // The directory of a folder that is gone from the disc cannot be listed.
    fs::remove_all(library + "/Пусто");
    EXPECT_EQ(Run({catalog, "Пусто"}), kExitFailure);
    EXPECT_EQ(err.str(),
              "Не удаётся прочитать папку\n" + library + "/Пусто/\n\nЭтой папки нет на диске.\n");
    EXPECT_EQ(TempDir::Read(catalog), before);
    // A catalog file the reader refuses is not replaced.
    TempDir::Write(catalog, "garbage");
    EXPECT_EQ(Run({catalog, "."}), kExitFailure);
    EXPECT_EQ(TempDir::Read(catalog), "garbage");
}

}  // namespace
}  // namespace nemra::cli
