/*
 * Fills a catalog with made-up data by drawing names, texts and tree positions from word lists
 * with one seeded engine. The category table comes first, because entries later pick from its
 * numbers. Folders are then grown below the sections, files are dropped into them, and last the
 * folder list is rebuilt and the files sorted. The draws share one sequence, so adding, removing
 * or moving one changes the data made after it.
 */
#include "support/CatalogGenerator.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "catalog/CatalogFile.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// Word lists in UTF-8, converted once to code page 1251.
const char* const kSections[] = {
    "Нормативные документы",     "Строительные нормы и правила",
    "Государственные стандарты", "Своды правил",
    "Ведомственные нормы",       "Сметные нормативы",
    "Методические пособия",      "Standards",
    "Пожарная безопасность",     "Охрана труда",
    "Инженерные системы",        "Архив",
};
// The first ten entries also label the category members, so the list needs at least ten.
const char* const kTopics[] = {
    "Основания и фундаменты",
    "Кровли",
    "Несущие конструкции",
    "Отопление",
    "Вентиляция",
    "Водоснабжение",
    "Канализация",
    "Электроснабжение",
    "Дороги и мосты",
    "Гидротехника",
    "Жилые здания",
    "Общественные здания",
    "Промышленные здания",
    "Изыскания",
    "Геодезия",
    "Сейсмика",
    "Часть 1",
    "Часть 2",
    "Том 3",
    "Приложения",
    "Steel structures",
    "Concrete",
    "Timber",
    "Glass",
};
const char* const kPrefixes[] = {"СНиП", "ГОСТ", "СП",   "ВСН",    "МДС",
                                 "РД",   "ТСН",  "ГЭСН", "СанПиН", "Пособие к СНиП",
                                 "SNiP", "ISO"};
const char* const kTitles[] = {
    "Нагрузки и воздействия",
    "Бетонные и железобетонные конструкции",
    "Стальные конструкции",
    "Деревянные конструкции",
    "Кровли",
    "Изоляционные и отделочные покрытия",
    "Отопление, вентиляция и кондиционирование",
    "Внутренний водопровод и канализация зданий",
    "Строительная климатология",
    "Защита строительных конструкций от коррозии",
    "Организация строительного производства",
    "Правила производства и приемки работ",
    "Пожарная безопасность зданий и сооружений",
    "Естественное и искусственное освещение",
    "Тепловая защита зданий",
    "Design of steel structures",
    "Concrete (Бетон)",
};
// Repeats act as weights: Pick chooses by index, so ".rar" comes up in about 3 of 7 files.
const char* const kExtensions[] = {".rar", ".rar", ".rar", ".exe", ".doc", ".RAR", ".EXE"};
const char* const kSentences[] = {
    "Устанавливает требования к проектированию и строительству.",
    "Распространяется на здания и сооружения всех назначений.",
    "Взамен ранее действовавших норм.",
    "Утвержден постановлением Госстроя России.",
    "Содержит таблицы расчетных значений и примеры расчета.",
    "Applies to new construction and reconstruction.",
    "Введен в действие с 1 января.",
    "Обязателен для всех организаций независимо от форм собственности.",
    "Изменение № 2 (Кровля и гидроизоляция).",
    "Приложения А, Б и В справочные.",
};
// The position gives the group number, so a name inserted in the middle renumbers the groups after
// it.
const char* const kCategories[] = {
    "Общие положения", "Основания",    "Конструкции", "Инженерное оборудование",
    "Сметы",           "Безопасность", "Дороги",      "Гидротехнические сооружения",
};

template <size_t N>
std::vector<std::string> To1251(const char* const (&list)[N]) {
    std::vector<std::string> out;
    for (const char* s : list)
        out.push_back(Utf8ToCp1251(s));
    return out;
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}

    // mt19937's sequence is fixed by the standard; the distributions are not, so none is used.
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(m_rng() % n); }
    // Below(100) gives 0 to 99, so 0 percent is never true and 100 percent always is.
    bool Chance(std::uint32_t percent) { return Below(100) < percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& v) {
        // An empty list would mean a modulo by zero, so `v` needs at least one element.
        return v[Below(static_cast<std::uint32_t>(v.size()))];
    }

private:
    std::mt19937 m_rng;
};

}  // namespace

void GenerateCatalog(Catalog& catalog, std::size_t fileCount, unsigned seed) {
    static const auto sections = To1251(kSections);
    static const auto topics = To1251(kTopics);
    static const auto prefixes = To1251(kPrefixes);
    static const auto titles = To1251(kTitles);
    static const auto extensions = To1251(kExtensions);
    static const auto sentences = To1251(kSentences);
    static const auto categoryNames = To1251(kCategories);

    Generator g(seed);
    catalog.Clear();
    catalog.files.clear();
    catalog.SetDescription(Utf8ToCp1251("Выпуск 3\nНормативные документы в строительстве\n"));
    catalog.SetComplexes(ComplexView());
    catalog.flags = 0;

    // Category table: groups 1..8 and a few members each (number = group * 100 + member).
    std::vector<ComplexId> complexIds;
    for (size_t group = 0; group < std::size(kCategories); ++group) {
        const int groupNumber = static_cast<int>(group) + 1;
        catalog.categories.push_back(
            {groupNumber, std::to_string(groupNumber) + " " + categoryNames[group]});
        for (int member = 1; member <= 3; ++member) {
            const int number = groupNumber * 100 + member;
            // Group 3, member 2 becomes number 302 with a text such as "  302 Конструкции,
            // Кровли".
            catalog.categories.push_back({number, "  " + std::to_string(number) + " " +
                                                      categoryNames[group] + ", " +
                                                      topics[g.Below(10)]});
            complexIds.push_back(static_cast<ComplexId>(number));
        }
    }

    // Describes `e`, which is `holder` or one of its files.
    std::string description;
    std::vector<ComplexId> complexes;
    auto describe = [&](CatalogFolder& holder, CatalogEntry& e, std::uint32_t describedPercent) {
        description.clear();
        if (g.Chance(describedPercent)) {
            description = g.Pick(sentences);
            if (g.Chance(40))
                description += "\r\n" + g.Pick(sentences);
        }
        complexes.clear();
        // 40 percent of entries get no complexes outright, and Below(4) adds another 15 percent
        // with none; the rest get one to three. The picks are independent, so a number can repeat
        // within an entry.
        const std::uint32_t n = g.Chance(60) ? g.Below(4) : 0;
        for (std::uint32_t k = 0; k < n; ++k)
            complexes.push_back(g.Pick(complexIds));
        holder.SetDescription(e, description);
        holder.SetComplexes(e, complexes);
        if (g.Chance(5))
            e.SetMissing(true);
    };

    // Folders: about one per 25 files (no more than the file format holds), below the root's
    // sections, at most five levels deep.
    const size_t folderCount = std::min<size_t>(fileCount / 25 + std::size(kSections), 30000);
    // These pointers are kept while more children are added, so a folder must stay at its address
    // as its parent grows.
    std::vector<CatalogFolder*> made;
    made.reserve(folderCount);
    for (const std::string& s : sections)
        made.push_back(catalog.FindOrCreateChild(s));
    // The growing loop reads the parent's depth to limit the tree and to set the child's, so the
    // sections need theirs before it starts.
    for (CatalogFolder* f : made)
        f->depth = 1;
    // A parent already at level five is drawn again. The loop still ends, because the sections at
    // level one stay in the list and can take more children.
    while (made.size() < folderCount) {
        CatalogFolder* parent = made[g.Below(static_cast<std::uint32_t>(made.size()))];
        if (parent->depth >= 5)
            continue;
        // The running number keeps names unique below a parent.
        std::string childName = std::to_string(made.size()) + ". " + g.Pick(topics);
        CatalogFolder* child = parent->FindOrCreateChild(childName);
        child->depth = parent->depth + 1;
        describe(*child, *child, 50);
        made.push_back(child);
    }

    // For i = 57 a name could be "СНиП 3.57-85 Кровли.rar": a digit from 1 to 9, the running
    // number, then a year from 80 to 99.
    for (size_t i = 0; i < fileCount; ++i) {
        CatalogFolder* folder = made[g.Below(static_cast<std::uint32_t>(made.size()))];
        // The file's running number in its code keeps every name unique.
        std::string fileName = g.Pick(prefixes) + " " + std::to_string(1 + g.Below(9)) + "." +
                               std::to_string(i) + "-" + std::to_string(80 + g.Below(20)) + " " +
                               g.Pick(titles) + g.Pick(extensions);
        // The entry is described right after it is added, so the reference from AddFile is not
        // held while the folder takes further files.
        describe(*folder, folder->AddFile(fileName), 70);
    }
    // The rebuild must come before the loop, which reaches the folders through `catalog.folders`.
    // Sorting waits until the files are in place and described.
    catalog.RebuildFolders();
    for (CatalogFolder* f : catalog.folders)
        SortFiles(f->files);
}

}  // namespace nemra
