#include <gtest/gtest.h>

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

class SearchVerb : public CliFixture {
protected:
    void SetUp() override {
        Catalog c;
        c.RebuildFolders();
        CatalogFolder* norm = c.FindOrCreateFolder(W("Нормы"));
        norm->SetDescription(W("кровля"));  // folders are not searched
        norm->SetDescription(norm->AddFile(W("СНиП 2.01.07-85.rar")), W("Нагрузки и воздействия"));
        norm->SetDescription(norm->AddFile(W("Кровли.doc")), W("КРОВЛЯ из рулонных материалов"));
        CatalogFolder* part = c.FindOrCreateFolder(W("Нормы\\Часть 1"));
        part->SetDescription(part->AddFile("p1.doc"), W("кровля, стены"));
        c.RebuildFolders();
        c.SetDescription(c.AddFile(W("Общее.doc")), W("Кровля: общие положения"));
        catalog = dir.File("cat.nm");
        SaveCatalog(static_cast<const Catalog&>(c), catalog);
    }
};

TEST_F(SearchVerb, PrintsMatchesInCatalogOrderAndTheCount) {
    ASSERT_EQ(Run({"search", catalog, "  КРОВЛЯ -стены "}), kExitOk) << err.str();
    EXPECT_EQ(out.str(),
              "Общее.doc\n"
              "Нормы/Кровли.doc\n"
              "Найдено 2 из 4\n");
    EXPECT_EQ(err.str(), "");

    ASSERT_EQ(Run({"search", catalog, "2.01.07 | стены"}), kExitOk);
    EXPECT_EQ(out.str(),
              "Нормы/СНиП 2.01.07-85.rar\n"
              "Нормы/Часть 1/p1.doc\n"
              "Найдено 2 из 4\n");
}

TEST_F(SearchVerb, NoMatchAndRefusedQueries) {
    EXPECT_EQ(Run({"search", catalog, "01-85"}), kExitOk);
    EXPECT_EQ(out.str(), "Найдено 0 из 4\n");
    EXPECT_EQ(err.str(), "Нет документов, соответствующих запросу.\nПопробуйте поискать\n01\n");

    EXPECT_EQ(Run({"search", catalog, "фундамент"}), kExitOk);
    EXPECT_EQ(err.str(), "Нет документов, соответствующих запросу.\n");

    for (const char* query : {" аб\t", "", "\r\n"}) {
        EXPECT_EQ(Run({"search", catalog, query}), kExitFailure) << query;
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "Попробуйте поискать что-нибудь более разумное\n");
    }

    EXPECT_EQ(Run({"search", dir.File("none.nm"), "кровля"}), kExitFailure);
    EXPECT_EQ(err.str(), "Не удаётся открыть файл\n" + dir.File("none.nm") +
                             "\n\nЭтого файла нет на диске.\n");
    EXPECT_EQ(out.str(), "");

    EXPECT_EQ(Run({"search", catalog}), kExitUsage);
    EXPECT_EQ(Run({"search", catalog, "a", "b"}), kExitUsage);
    EXPECT_NE(err.str().find("search КАТАЛОГ ЗАПРОС"), std::string::npos);
}

}  // namespace
}  // namespace nemra::cli
