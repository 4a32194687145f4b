#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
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

// A catalog of three documents on disk, one of them not readable as text, and one file that
// is catalogued but not there.
class IndexVerb : public CliFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.File("Нормы"));
        TempDir::Write(dir.File("Нормы/Кровли.txt"),
                       "Кровли из рулонных материалов.\nУклон кровли не менее 1,5 %.");
        TempDir::Write(dir.File("Нормы/Нагрузки.txt"), "Снеговая нагрузка на покрытие.");
        TempDir::Write(dir.File("Нормы/Архив.rar"), "not an archive");
        Catalog c;
        CatalogFolder* norm = c.FindOrCreateFolder(W("Нормы"));
        for (const char* name : {"Кровли.txt", "Нагрузки.txt", "Архив.rar", "Нет.txt"})
            norm->AddFile(W(name));
        c.RebuildFolders();
        catalog = dir.File("cat.nm");
        SaveCatalog(static_cast<const Catalog&>(c), catalog);
    }
};

TEST_F(IndexVerb, BuildsTheIndexBesideTheCatalogAndSummarizes) {
    ASSERT_EQ(Run({"index", catalog}), kExitOk) << err.str();
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("cat.idx")));
    EXPECT_EQ(err.str(), "Нормы/Архив.rar: повреждён: rar arc=13\n");
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("Индекс текстов: " + dir.File("cat.idx") +
                             "\nДокументов в индексе: 3, из них архивов: 1\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\nПрочитано файлов: 3, без изменений: 0, удалено: 0\nНет на диске: 1\n"
                        "Не прочитаны целиком:\n  повреждены: 1\n"),
              std::string::npos)
        << text;

    ASSERT_EQ(Run({"index", catalog}), kExitOk);
    EXPECT_NE(out.str().find("Прочитано файлов: 0, без изменений: 3, удалено: 0"),
              std::string::npos)
        << out.str();
}

TEST_F(IndexVerb, SearchTextPrintsPathsSnippetsAndTheCount) {
    ASSERT_EQ(Run({"index", catalog}), kExitOk);
    ASSERT_EQ(Run({"search", catalog, "кровля", "--text"}), kExitOk) << err.str();
    EXPECT_EQ(out.str(),
              "Нормы/Кровли.txt\tКровли из рулонных материалов. Уклон кровли не менее 1,5 %.\n"
              "Найдено 1 из 3\n");

    ASSERT_EQ(Run({"search", catalog, "\"нагрузка снеговая\"", "--text"}), kExitOk);
    EXPECT_EQ(out.str(), "Найдено 0 из 3\n");
    EXPECT_EQ(err.str(), "Нет документов, соответствующих запросу.\n");

    EXPECT_EQ(Run({"search", catalog, "ab", "--text"}), kExitFailure);
    EXPECT_EQ(err.str(), "Попробуйте поискать что-нибудь более разумное\n");
}

// More matches than a batch of snippets: each line keeps its own snippet, in the order of the
// matches, and -l or --files-only prints the same paths alone.
TEST_F(IndexVerb, SearchTextPrintsSnippetsInBatchesOrPathsAlone) {
    Catalog c;
    CatalogFolder* many = c.FindOrCreateFolder(W("Много"));
    std::filesystem::create_directory(dir.File("Много"));
    for (int i = 0; i < 150; ++i) {
        const std::string name = "d" + std::to_string(1000 + i) + ".txt";
        // Short enough for the snippet to be the whole text.
        std::string text = "документ " + std::to_string(1000 + i) + ":";
        for (int k = 0; k <= i % 10; ++k)
            text += " кровля";
        TempDir::Write(dir.File("Много/" + name), text);
        many->AddFile(name);
    }
    c.RebuildFolders();
    const std::string path = dir.File("many.nm");
    SaveCatalog(static_cast<const Catalog&>(c), path);
    ASSERT_EQ(Run({"index", path}), kExitOk) << err.str();

    ASSERT_EQ(Run({"search", path, "кровля", "--text"}), kExitOk) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::string paths;
    int count = 0;
    while (std::getline(lines, line) && line.rfind("Найдено", 0) != 0) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string file = line.substr(0, tab);
        // The snippet begins with the document's own number.
        EXPECT_EQ(line.substr(tab + 1, 21), "документ " + file.substr(file.size() - 8, 4)) << line;
        paths += file + "\n";
        ++count;
    }
    EXPECT_EQ(count, 150);
    for (const char* option : {"-l", "--files-only"}) {
        ASSERT_EQ(Run({"search", path, "кровля", "--text", option}), kExitOk) << err.str();
        EXPECT_EQ(out.str(), paths + "Найдено 150 из 150\n") << option;
    }
}

TEST_F(IndexVerb, SearchTextWithoutAnIndexSaysHowToBuildOne) {
    EXPECT_EQ(Run({"search", catalog, "кровля", "--text"}), kExitFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Для этого каталога нет индекса текстов\n" + dir.File("cat.idx") +
                             "\n\nПостройте его командой\nnemra-cli index " + catalog + "\n");
}

// The catalog is read while the index answers; a catalog that cannot be read is still what
// the search reports, whether the query finds something or nothing.
TEST_F(IndexVerb, SearchTextOfACatalogThatCannotBeReadSaysSo) {
    ASSERT_EQ(Run({"index", catalog}), kExitOk);
    for (const bool present : {true, false}) {
        if (present)
            TempDir::Write(catalog, "not a catalog");
        else
            std::filesystem::remove(catalog);
        ASSERT_EQ(Run({"search", catalog, "кровля"}), kExitFailure);
        const std::string failure = err.str();
        ASSERT_NE(failure, "");
        for (const char* query : {"кровля", "жужелица"}) {
            EXPECT_EQ(Run({"search", catalog, query, "--text"}), kExitFailure) << query;
            EXPECT_EQ(out.str(), "") << query;
            EXPECT_EQ(err.str(), failure) << query;
        }
    }
}

TEST_F(IndexVerb, AnIndexThatCannotBeWrittenFails) {
    TempDir::Write(dir.File("cat.idx"), "a file where the index would go");
    EXPECT_EQ(Run({"index", catalog}), kExitFailure);
    EXPECT_EQ(err.str(), "«" + dir.File("cat.idx") + "» — не индекс текстов: это не папка.\n");
    EXPECT_EQ(Run({"index", dir.File("none.nm")}), kExitFailure);
    EXPECT_EQ(Run({"index"}), kExitUsage);
}

// An index directory whose stub file would have Xapian run a program: neither the search nor
// the build runs it, and both say why they refuse.
TEST_F(IndexVerb, AnIndexThatWouldRunAProgramIsRefused) {
    const std::string mark = dir.File("ran");
    std::filesystem::create_directory(dir.File("cat.idx"));
    TempDir::Write(dir.File("cat.idx/XAPIANDB"), "remote :/bin/sh -c echo>" + mark + "\n");
    const std::string refusal = "«" + dir.File("cat.idx") +
                                "» — не индекс текстов: в папке лежит файл-указатель XAPIANDB, "
                                "который может вести к другой базе или к программе. Такой "
                                "индекс не открывается.\n";
    EXPECT_EQ(Run({"search", catalog, "кровля", "--text"}), kExitFailure);
    EXPECT_EQ(err.str(), refusal);
    EXPECT_EQ(Run({"index", catalog}), kExitFailure);
    EXPECT_EQ(err.str(), refusal);
    EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST_F(IndexVerb, ATextQueryTooLargeIsRefused) {
    ASSERT_EQ(Run({"index", catalog}), kExitOk);
    std::string query = "кровля";
    for (int i = 0; i < 1000; ++i)
        query += " | w" + std::to_string(i);
    EXPECT_EQ(Run({"search", catalog, query, "--text"}), kExitFailure);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "Слишком сложный запрос для поиска в текстах: в нём может быть не больше 256 слов "
              "и 32 уровней вложенности.\n");
}

}  // namespace
}  // namespace nemra::cli
