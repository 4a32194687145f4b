#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "NemraVersion.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "cli/CliCommand.h"
#include "cli/CommandTable.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

namespace nemra::cli {
namespace {

std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

class Cli : public CliFixture {
protected:
    void SetUp() override {
        Catalog c;
        c.SetName("stored-root");
        CatalogFolder* norm = c.FindOrCreateFolder(W("Нормы"));
        norm->SetDescription(W("Строительные нормы\r\nи правила"));
        norm->SetComplexes(std::vector<ComplexId>{12});
        norm->AddFile("z.doc");
        CatalogFile& b = norm->AddFile(W("СНиП 2.01.07-85.rar"));
        norm->SetDescription(b, "Doc");
        norm->SetComplexes(b, std::vector<ComplexId>{12, 301});
        b.SetMissing(true);
        c.FindOrCreateFolder(W("Нормы\\Часть 1"));
        c.categories = {{12, W("12 Кровли")}};
        c.RebuildFolders();
        catalog = dir.File("cat.nm");
        SaveCatalog(static_cast<const Catalog&>(c), catalog);
        original = TempDir::Read(catalog);
        std::filesystem::remove(dir.File("cat.txt"));
        std::filesystem::remove(dir.File("cat.rtf"));
    }

    size_t FileCount() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
    }

    std::string original;
};

TEST_F(Cli, ShowPrintsTreeFilesAndCategories) {
    ASSERT_EQ(Run({"show", catalog}), kExitOk);
    EXPECT_EQ(out.str(), dir.Path() +
                             "/\n"
                             "  Нормы/  [комплексы 12]\n"
                             "    | Строительные нормы\n"
                             "    | и правила\n"
                             "    z.doc\n"
                             "    СНиП 2.01.07-85.rar  [комплексы 12, 301]  [нет такого]\n"
                             "      | Doc\n"
                             "    Часть 1/\n"
                             "Категории:\n"
                             "  12: 12 Кровли\n"
                             "Папок: 3, файлов: 2, категорий: 1\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(Cli, SaveNamesTheRootAfterTheLibraryAndWritesListings) {
    ASSERT_EQ(Run({"save", catalog, dir.File("out.nm")}), kExitOk) << err.str();
    Catalog saved;
    LoadCatalog(dir.File("out.nm"), saved);
    EXPECT_EQ(saved.Name(), W(dir.Path().c_str()));
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("out.rtf")));
    EXPECT_EQ(TempDir::Read(catalog), original);

    // Default OUT is CATALOG; a second save of the result changes nothing.
    ASSERT_EQ(Run({"save", dir.File("out.nm")}), kExitOk);
    const std::string once = TempDir::Read(dir.File("out.nm"));
    ASSERT_EQ(Run({"save", dir.File("out.nm")}), kExitOk);
    EXPECT_EQ(TempDir::Read(dir.File("out.nm")), once);
    EXPECT_EQ(once.substr(4, dir.Path().size()), dir.Path());
}

TEST_F(Cli, CategoriesReplaceTheTable) {
    TempDir::Write(dir.File("category.txt"), Utf8ToCp866("; table\r\n1 Общие\r\n  101 Кровли\r\n"));
    ASSERT_EQ(Run({"categories", catalog, dir.File("category.txt")}), kExitOk) << err.str();
    Catalog saved;
    LoadCatalog(catalog, saved);
    EXPECT_EQ(saved.categories, (CategoryTable{{1, W("1 Общие")}, {101, W("  101 Кровли")}}));
    EXPECT_TRUE(std::filesystem::exists(dir.File("cat.rtf")));
}

TEST_F(Cli, RefusedInputPrintsTheMessageAndWritesNothing) {
    TempDir::Write(dir.File("bad.nm"), original + "x");
    TempDir::Write(dir.File("bad.txt"), Utf8ToCp866("1 a\r\nРаздел 2\r\n"));
    const std::string out1 = dir.File("new.nm");
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const std::string notACatalog = "Это не файл каталога, или он повреждён.";
    const std::string noFile = "Этого файла нет на диске.";
    const auto cannotOpen = [&](const char* name, const std::string& reason) {
        return "Не удаётся открыть файл\n" + dir.File(name) + "\n\n" + reason + "\n";
    };
    const std::vector<Case> cases = {
        {"bad catalog, show", {"show", dir.File("bad.nm")}, 1, cannotOpen("bad.nm", notACatalog)},
        {"bad catalog, save",
         {"save", dir.File("bad.nm"), out1},
         1,
         cannotOpen("bad.nm", notACatalog)},
        {"missing catalog", {"save", dir.File("none.nm"), out1}, 1, cannotOpen("none.nm", noFile)},
        {"catalog is a directory",
         {"show", dir.Path()},
         1,
         "Не удаётся открыть файл\n" + dir.Path() + "\n\nЭто каталог, а не файл.\n"},
        {"suspicious category line",
         {"categories", catalog, dir.File("bad.txt"), out1},
         1,
         "Подозрительный файл\n" + dir.File("bad.txt") + "\n\nРаздел 2\n"},
        {"missing category file",
         {"categories", catalog, dir.File("none.txt")},
         1,
         cannotOpen("none.txt", noFile)},
        {"save into a missing directory",
         {"save", catalog, dir.File("no/x.nm")},
         1,
         "Не удаётся сохранить файл\n" + dir.File("no/x.nm") +
             "\n\nКаталога, в котором должен лежать этот файл, нет на диске.\n"},
        {"catalog is a device",
         {"show", "/dev/zero"},
         1,
         "Не удаётся открыть файл\n/dev/zero\n\nЭто не обычный файл.\n"},
        {"category file is a device",
         {"categories", catalog, "/dev/zero", out1},
         1,
         "Не удаётся открыть файл\n/dev/zero\n\nЭто не обычный файл.\n"},
    };
    const size_t files = FileCount();
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), c.code) << c.label;
        EXPECT_EQ(err.str(), c.err) << c.label;
        EXPECT_EQ(out.str(), "") << c.label;
        EXPECT_EQ(FileCount(), files) << c.label;
        EXPECT_EQ(TempDir::Read(catalog), original) << c.label;
    }
}

// Names, descriptions, category lines and what the user typed reach the terminal with their
// control characters visible: an escape sequence in a catalog must not retitle the terminal,
// a line break in a name must not forge a line of output.
TEST_F(Cli, OutsideTextPrintsWithControlsVisible) {
    Catalog c;
    c.SetName("root");
    CatalogFolder* f = c.FindOrCreateFolder("a\033[2Jb");
    f->SetDescription(f->AddFile("new\nline.doc"), "x\033]0;PWNED\007");
    c.categories = {{1, "1 \x9b"}};  // code page 1251's byte 0x9B is a letter, not a CSI
    c.RebuildFolders();
    SaveCatalog(static_cast<const Catalog&>(c), dir.File("odd.nm"));
    ASSERT_EQ(Run({"show", dir.File("odd.nm")}), kExitOk) << err.str();
    EXPECT_EQ(out.str(), dir.Path() +
                             "/\n"
                             "  a\\x1b[2Jb/\n"
                             "    new\\nline.doc\n"
                             "      | x\\x1b]0;PWNED\\x07\n"
                             "Категории:\n"
                             "  1: 1 ›\n"
                             "Папок: 2, файлов: 1, категорий: 1\n");

    ASSERT_EQ(Run({"search", dir.File("odd.nm"), "pwned"}), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "a\\x1b[2Jb/new\\nline.doc\nНайдено 1 из 1\n");
    ASSERT_EQ(Run({"search", dir.File("odd.nm"), "\033]0;X\007"}), kExitOk);
    EXPECT_EQ(err.str().find('\033'), std::string::npos) << err.str();

    TempDir::Write(dir.File("odd.txt"), "1 ok\r\nx\033]0;PWNED\007\r\n");
    EXPECT_EQ(Run({"categories", catalog, dir.File("odd.txt")}), kExitFailure);
    EXPECT_EQ(err.str(),
              "Подозрительный файл\n" + dir.File("odd.txt") + "\n\nx\\x1b]0;PWNED\\x07\n");
    EXPECT_EQ(Run({"show", dir.File("no\033[2J.nm")}), kExitFailure);
    EXPECT_EQ(err.str(), "Не удаётся открыть файл\n" + dir.File("no\\x1b[2J.nm") +
                             "\n\nЭтого файла нет на диске.\n");
}

// The message about a suspicious line names the category file by its full path, however it
// was typed.
TEST_F(Cli, SuspiciousCategoryFileIsNamedByItsFullPath) {
    std::filesystem::create_directory(dir.File("sub"));
    TempDir::Write(dir.File("bad.txt"), "1 a\r\nbad\r\n");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const int code = Run({"categories", catalog, "./sub/../bad.txt"});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(code, kExitFailure);
    EXPECT_EQ(err.str(), "Подозрительный файл\n" + dir.File("bad.txt") + "\n\nbad\n");
    EXPECT_EQ(TempDir::Read(catalog), original);
}

// Output that cannot be written (a full disk behind a redirection) is a failure, not success.
TEST_F(Cli, OutputThatCannotBeWrittenFails) {
    std::ostream broken(nullptr);  // every write fails, as on a full disk
    std::ostringstream e;
    EXPECT_EQ(RunCli({"--library", dir.Path(), "show", catalog}, "/", broken, e), kExitFailure);
    EXPECT_EQ(e.str(), "nemra-cli: не удаётся записать вывод\n");
}

// Help and version on stdout with exit 0; a word the command line does not know is an error
// with a one-line hint and exit 2.
TEST_F(Cli, CommandLineConventions) {
    const std::string help =
        "использование: nemra-cli [--library БИБЛИОТЕКА] КОМАНДА АРГУМЕНТЫ...\n";
    const auto hint = [](const std::string& where, const std::string& message) {
        return where + ": " + message + "\nПодробнее: " + where + " --help\n";
    };
    struct Case {
        const char* label;
        std::vector<std::string> args;
        int code;
        std::string outStart;  // what stdout begins with
        std::string err;
    };
    const Case cases[] = {
        {"--help", {"--help"}, kExitOk, help, ""},
        {"-h", {"-h"}, kExitOk, help, ""},
        {"--help after --library", {"--library", "x", "--help", "show"}, kExitOk, help, ""},
        {"--version", {"--version"}, kExitOk, std::string("nemra-cli ") + kVersion + "\n", ""},
        {"verb --help",
         {"read", "--help"},
         kExitOk,
         "использование: nemra-cli [--library БИБЛИОТЕКА] read КАТАЛОГ ПАПКА [--recursive] "
         "[КУДА]\n\nЧитает ",
         ""},
        {"--help among a verb's arguments",
         {"show", catalog, "--help"},
         kExitOk,
         "использование: nemra-cli [--library БИБЛИОТЕКА] show КАТАЛОГ\n\n",
         ""},
        {"unknown option",
         {"--bogus"},
         kExitUsage,
         "",
         hint("nemra-cli", "неизвестный ключ «--bogus»")},
        {"unknown short option",
         {"-x", "show", catalog},
         kExitUsage,
         "",
         hint("nemra-cli", "неизвестный ключ «-x»")},
        {"unknown option of a verb",
         {"show", "--bogus", catalog},
         kExitUsage,
         "",
         hint("nemra-cli show", "неизвестный ключ «--bogus»")},
        {"another verb's option",
         {"show", catalog, "--recursive"},
         kExitUsage,
         "",
         hint("nemra-cli show", "неизвестный ключ «--recursive»")},
        {"unknown command",
         {"nosuchverb", catalog},
         kExitUsage,
         "",
         hint("nemra-cli", "неизвестная команда «nosuchverb»")},
        {"--library without a directory",
         {"--library"},
         kExitUsage,
         "",
         hint("nemra-cli", "после ключа «--library» нужна папка библиотеки")},
        {"--library=DIR",
         {"--library=" + dir.Path(), "show", catalog},
         kExitOk,
         dir.Path() + "/\n",
         ""},
        {"-- ends the options: a query may start with one",
         {"search", catalog, "--", "--doc"},
         kExitOk,
         "Нормы/СНиП 2.01.07-85.rar\n",
         ""},
        {"a query may start with a single minus",
         {"search", catalog, "-z Doc"},
         kExitOk,
         "Нормы/СНиП 2.01.07-85.rar\n",
         ""},
    };
    for (const Case& c : cases) {
        out.str("");
        err.str("");
        EXPECT_EQ(RunCli(c.args, dir.Path(), out, err), c.code) << c.label;
        EXPECT_EQ(out.str().substr(0, c.outStart.size()), c.outStart) << c.label;
        EXPECT_EQ(c.outStart.empty(), out.str().empty()) << c.label;
        EXPECT_EQ(err.str(), c.err) << c.label;
    }

    // The help names every verb with its arguments.
    out.str("");
    ASSERT_EQ(RunCli({"--help"}, "/", out, err), kExitOk);
    for (const auto& command : MakeCommands()) {
        const std::string line =
            "  " + std::string(command->Name()) + ' ' + std::string(command->Synopsis()) + '\n';
        EXPECT_NE(out.str().find(line), std::string::npos) << line;
    }
}

TEST_F(Cli, WrongUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"show"},
        {"show", catalog, catalog},
        {"save"},
        {"save", catalog, "a", "b"},
        {"categories", catalog},
    };
    for (const auto& args : cases) {
        EXPECT_EQ(Run(args), kExitUsage) << (args.empty() ? "" : args[0]);
        EXPECT_NE(err.str().find("использование:"), std::string::npos);
    }
    std::ostringstream o;
    std::ostringstream e;
    EXPECT_EQ(RunCli({"--library"}, "/", o, e), kExitUsage);
}

}  // namespace
}  // namespace nemra::cli
