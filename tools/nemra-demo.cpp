// Writes the demo catalog: a small library with Cyrillic folder names, described and
// undescribed files, missing marks, complexes and a category table. Usage: nemra-demo OUT.nm
#include <iostream>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "text/Encoding.h"

namespace {

using nemra::ComplexId;

// Folders by path below the root ("\\" between the names), in any order.
struct DemoFolder {
    // UTF-8 text, like the other strings in these tables; main passes each one through W before
    // the catalog sees it.
    const char* path;
    const char* description;
    std::vector<ComplexId> complexes;
};

struct DemoFile {
    // Must match a DemoFolder path character for character, since the lookup by this path is what
    // puts the file in the folder described there.
    const char* folder;  // path as in DemoFolder
    const char* name;
    const char* description;
    std::vector<ComplexId> complexes;
    // The default lets a table row stop after its complexes; only rows for missing files spell out
    // a fifth value, true.
    bool missing = false;
};

const char kRootDescription[] = "Выпуск 1\r\nБиблиотека нормативных документов\r\n";

// Each id used here and in kFiles has an entry in kCategories; keep it so when adding rows. A
// doubled backslash in a literal is one separator character in the path.
const std::vector<DemoFolder> kFolders = {
    {"СНиП", "Строительные нормы и правила", {1}},
    {"СНиП\\Часть 2. Нормы проектирования", "", {}},
    {"СНиП\\Часть 3. Организация и производство работ", "(производство работ)", {3}},
    {"ГОСТ", "Государственные стандарты", {2}},
    {"ГОСТ\\СПДС", "Система проектной документации для строительства", {201}},
    {"Пособия", "", {}},
};

const std::vector<DemoFile> kFiles = {
    {"СНиП\\Часть 2. Нормы проектирования",
     "СНиП 2.01.07-85 Нагрузки и воздействия.rar",
     "Нагрузки и воздействия.\r\nВзамен главы СНиП II-6-74.",
     {1, 101}},
    {"СНиП\\Часть 2. Нормы проектирования",
     "СНиП 2.03.01-84 (Бетонные конструкции).rar",
     "Бетонные и железобетонные конструкции",
     {101}},
    {"СНиП\\Часть 2. Нормы проектирования", "СНиП II-26-76 Кровли.exe", "Кровли", {102}},
    {"СНиП\\Часть 2. Нормы проектирования", "СНиП 2.04.05-91.rar", "", {}},
    {"СНиП\\Часть 3. Организация и производство работ",
     "СНиП 3.01.01-85.rar",
     "Организация строительного производства",
     {3, 301}},
    {"СНиП\\Часть 3. Организация и производство работ",
     "СНиП 3.04.01-87.rar",
     "Изоляционные и отделочные покрытия",
     {301},
     true},
    {"ГОСТ\\СПДС", "ГОСТ 21.101-97.rar", "Основные требования к проектной документации", {201}},
    {"ГОСТ\\СПДС",
     "ГОСТ 21.501-93.doc",
     "Правила выполнения архитектурно-строительных чертежей",
     {201, 202}},
    {"ГОСТ", "ГОСТ 530-95 Кирпич и камни керамические.rar", "", {2}, true},
    {"Пособия",
     "Пособие по проектированию оснований.rar",
     "Пособие к СНиП 2.02.01-83 (Основания зданий и сооружений)",
     {}},
    {"Пособия",
     "Огнестойкость строительных конструкций.pdf",
     "Рекомендации по определению пределов огнестойкости",
     {3}},
    {"Пособия", "Readme.exe", "", {}},
};

// Entries reach the catalog in this order, each parent ahead of its children: 1, then 101 and 102.
// The text repeats the number and carries its own two-space indent for children.
const std::vector<std::pair<int, const char*>> kCategories = {
    {1, "1 Строительные нормы и правила"}, {101, "  101 Нормы проектирования конструкций"},
    {102, "  102 Кровли и изоляция"},      {2, "2 Стандарты"},
    {201, "  201 Проектная документация"}, {202, "  202 Чертежи"},
    {3, "3 Производство работ"},           {301, "  301 Приемка работ"},
};

// Takes UTF-8, so this source must be compiled with UTF-8 narrow literals or the Cyrillic names
// will convert wrongly.
std::string W(const char* utf8) {
    return nemra::Utf8ToCp1251(utf8);
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program name too, so 2 means exactly one argument, the output path.
    if (argc != 2) {
        std::cerr << "usage: nemra-demo OUT.nm\n";
        return 2;
    }
    nemra::Catalog catalog;
    catalog.SetDescription(W(kRootDescription));
    for (const DemoFolder& f : kFolders) {
        nemra::CatalogFolder* folder = catalog.FindOrCreateFolder(W(f.path));
        folder->SetDescription(W(f.description));
        folder->SetComplexes(f.complexes);
    }
    // Runs after the folder loop, so the folders named by these rows have already been requested
    // with their descriptions and complexes.
    for (const DemoFile& f : kFiles) {
        nemra::CatalogFolder* folder = catalog.FindOrCreateFolder(W(f.folder));
        // The reference is used only within this pass and never held across a later AddFile.
        nemra::CatalogFile& file = folder->AddFile(W(f.name));
        // Description and complexes are set through the owning folder, while the missing mark goes
        // straight on the file.
        folder->SetDescription(file, W(f.description));
        folder->SetComplexes(file, f.complexes);
        file.SetMissing(f.missing);
    }
    for (const auto& [number, text] : kCategories)
        catalog.categories.push_back({number, W(text)});
    // Called once, after the last folder, file and category is added and before the save.
    catalog.RebuildFolders();
    // A save that throws ends with status 1, distinct from 2 for wrong usage.
    try {
        nemra::SaveCatalog(catalog, argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
