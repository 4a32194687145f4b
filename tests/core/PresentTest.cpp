// What a reader is shown, decided in core for every front end: the titles, where the next
// match starts, and the messages of the one table, word for word.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

#include "catalog/CatalogFormat.h"
#include "catalog/CatalogFormatError.h"
#include "catalog/CatalogLimitError.h"
#include "catalog/FileError.h"
#include "index/IndexError.h"
#include "open/RarError.h"
#include "present/CatalogMessages.h"
#include "present/DocumentMessages.h"
#include "present/EditMessages.h"
#include "present/IndexMessages.h"
#include "present/NextMatchStart.h"
#include "present/RecentCatalogs.h"
#include "present/SearchMessages.h"
#include "present/ServerMessages.h"
#include "present/Titles.h"
#include "present/UserManual.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// Catalog text is held in code page 1251, while titles and messages come out in UTF-8. So Cyrillic
// input for a catalog goes through here and expected strings stay plain literals. ASCII input
// needs no conversion, as its bytes are the same in both.
std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

// The text with outside text as it is.
std::string Text(const Message& message) {
    return MessageText(message, nullptr);
}

// Ids are walked by number from 0 up to and including the last one, so they must stay contiguous.
// A new id placed after the last one is covered only once kLastMessageId or kLastPhrase names it.
TEST(MessageTable, EveryMessageAndPhraseHasItsWords) {
    for (int i = 0; i <= static_cast<int>(kLastMessageId); ++i)
        EXPECT_FALSE(WordingOf(static_cast<MessageId>(i)).empty()) << "message " << i;
    for (int i = 0; i <= static_cast<int>(kLastPhrase); ++i)
        EXPECT_FALSE(WordingOf(static_cast<Phrase>(i)).empty()) << "phrase " << i;
}

// A front end's safe form applies to what came from outside, never to the message's own
// line breaks.
TEST(MessageTable, OutsideTextIsShownInTheFrontEndsForm) {
    // The name holds a real line break and an escape byte. In the expected text the first line
    // break is the message's own and stays real, while the one inside the name turns into a
    // backslash and an "n".
    const Message message = DeleteFolderQuestion(CatalogFolder("a\nb\x1b"));
    EXPECT_EQ(MessageText(message, PrintableText), "Действительно удалить каталог\na\\nb\\x1b/");
    EXPECT_EQ(ToneOf(message.id), MessageTone::Question);
    EXPECT_EQ(AnswersOf(message.id), MessageAnswers::OkCancel);

    // Each path is put into the safe form on its own: the tab inside the first becomes "\t" as two
    // characters, while the breaks that separate the items remain line breaks.
    Message names = SkippedNamesMessage({"/lib/a\tb", "/lib/c"});
    EXPECT_EQ(MessageText(names, PrintableText),
              "Имена, которые нельзя записать в каталог, пропущены:\n\n/lib/a\\tb\n/lib/c");
}

// The first line gives the title and the second the frame title, both without trailing blanks, and
// later lines are ignored. "Выпуск 3  \r\n   \r\nтретья" therefore gives "Выпуск 3" and an empty
// frame title. The stock title replaces a wholly empty description, but not an empty first line
// that has a second line after it.
TEST(Titles, FromTheRootsDescription) {
    const struct {
        const char* description;
        const char* title;
        const char* frameTitle;
    } cases[] = {
        {"Выпуск 3\nНормативы\n", "Выпуск 3", "Нормативы"},
        {"Выпуск 3", "Выпуск 3", ""},
        {"Выпуск 3  \r\n   \r\nтретья", "Выпуск 3", ""},
        {"\nтолько вторая", "", "только вторая"},
        {"", "Очередной выпуск", ""},
    };
    for (const auto& c : cases) {
        Catalog catalog;
        catalog.SetDescription(W(c.description));
        const CatalogTitles titles = TitlesOf(catalog);
        EXPECT_EQ(titles.title, c.title) << c.description;
        EXPECT_EQ(titles.frameTitle, c.frameTitle) << c.description;
    }
}

// The caption's second part is the frame title while there is one, and stays what it was
// while there is none.
TEST(Titles, TheCaptionKeepsItsLastApplicationPart) {
    // Carries the second part of the caption from one step to the next, starting as the program's
    // title. The blanks at its end belong to the value and show up in the first caption.
    std::string part = ProgramTitle();
    EXPECT_EQ(part, "Сметрис               ");
    const struct {
        CatalogTitles titles;
        const char* caption;
    } steps[] = {
        {{"Выпуск 3", ""}, "Выпуск 3 - Сметрис               "},
        {{"Выпуск 3", "Нормативы"}, "Выпуск 3 - Нормативы"},
        {{"Очередной выпуск", ""}, "Очередной выпуск - Нормативы"},
    };
    // The order of the steps matters. The second step brings the frame title "Нормативы", and the
    // third, which has none, must still show it; run alone, the third would end in the program's
    // title.
    for (const auto& step : steps)
        EXPECT_EQ(WindowCaption(step.titles, part), step.caption);
    EXPECT_EQ(ProgramName(), "Сметрис              Р");
}

// The list's title keeps the whole description with its line break, unlike the window titles,
// which split it by line. A folder without a description gets the same word as an empty list.
TEST(Titles, OfTheListAndOfASearch) {
    CatalogFolder described("A");
    described.SetDescription(W("Папка А\nвторая строка"));
    EXPECT_EQ(FolderListTitle(described), "Папка А\nвторая строка");
    EXPECT_EQ(FolderListTitle(CatalogFolder("B")), "Описание");
    EXPECT_EQ(EmptyListTitle(), "Описание");
    EXPECT_EQ(ComplexListTitle(12), "Комплекс 12");
    // A negative number is shown as it stands, with its sign.
    EXPECT_EQ(ComplexListTitle(-3), "Комплекс -3");
    EXPECT_EQ(ResultLine(4, 13), "Найдено 4 из 13");
}

// The next-name command starts at the selected row's folder, else the current one, else the
// root; a row whose file is gone gives its folder alone.
TEST(NextMatchStart, FromTheRowTheTreeOrTheRoot) {
    // The folder pointers are taken before RebuildFolders and compared by address afterwards, so
    // that call must leave the folders where they are in memory.
    Catalog catalog;
    CatalogFolder* a = catalog.FindOrCreateFolder("A");
    CatalogFolder* b = catalog.FindOrCreateFolder("B");
    a->AddFile("x.doc");
    a->AddFile("y.doc");
    catalog.RebuildFolders();
    // A row is a folder and a position in its files: position 1 in A is y.doc.
    const FileRef row(a, 1);
    FileRef gone(a, 0);
    // Position 0 still holds x.doc, but the hash is now that of another name, so the reference no
    // longer matches the file there. This is how a row looks after its file was deleted and
    // another took its place.
    gone.nameHash = FileRef::NameHash("deleted.doc");
    const struct {
        const char* label;
        const FileRef* row;
        const CatalogFolder* current;
        const CatalogFolder* folder;
        // No value means that the start is the folder alone, which is different from a file with
        // an empty name.
        std::optional<std::string_view> file;
    } cases[] = {
        {"row", &row, b, a, "y.doc"},
        {"row without its file", &gone, b, a, std::nullopt},
        {"no row", nullptr, b, b, std::nullopt},
        {"nothing", nullptr, nullptr, &catalog, std::nullopt},
    };
    // The first two rows pass B as the current folder and still expect A, which shows that the
    // selected row goes before the tree, even when its file is gone.
    for (const auto& c : cases) {
        const NextMatchStart start = StartOfNextMatch(catalog, c.row, c.current);
        EXPECT_EQ(start.folder, c.folder) << c.label;
        EXPECT_EQ(start.fileName, c.file) << c.label;
    }
}

// A hint is given only for a text made of digits and minuses. It is cut at the last minus, so
// "1-2-3" gives "1-2" and "--5" gives "-". "2.01-85" has a dot and "1-a" a letter, so neither
// gives one; "-85" has nothing before its minus.
TEST(SearchMessages, HintAtTheTextBeforeTheLastMinus) {
    const struct {
        const char* text;
        const char* hint;
    } cases[] = {
        {"01-85", "01"}, {"1-2-3", "1-2"}, {"-85", ""}, {"2.01-85", ""}, {"123", ""},
        {"12-", "12"},   {"--5", "-"},     {"1-a", ""}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoMatchHint(c.text), c.hint) << c.text;
    // Bytes above 127 are not digits.
    EXPECT_EQ(NoMatchHint("1-\xB9"), "");

    // With a hint the message gains two lines, the suggestion and the hint itself. Without one it
    // ends after the first sentence, as the next check shows.
    EXPECT_EQ(Text(NoMatchMessage("01-85")),
              "Нет документов, соответствующих запросу.\nПопробуйте поискать\n01");
    EXPECT_EQ(Text(NoMatchMessage(W("кровля"))), "Нет документов, соответствующих запросу.");
    EXPECT_EQ(ToneOf(NoMatchMessage("x").id), MessageTone::Plain);
    const Message tooShort = SearchTextTooShortMessage();
    EXPECT_EQ(Text(tooShort), "Попробуйте поискать что-нибудь более разумное");
    EXPECT_EQ(ToneOf(tooShort.id), MessageTone::Error);
}

// A refused file is named with its path and the reason in the reader's words; the system's
// own words are details, and only where ours say no more than that it refused.
TEST(CatalogMessages, AFileThatCannotBeReadOrSaved) {
    using Kind = FileError::Kind;
    // Both openings put the path on a line of its own with a blank line after it, so a row below
    // has to spell out only its reason.
    const std::string read = "Не удаётся открыть файл\n/lib/c.nm\n\n";
    const std::string save = "Не удаётся сохранить файл\n/lib/c.nm\n\n";
    // The task matters as well as the error: ENOENT means a missing file when reading, but a
    // missing directory when saving. ETXTBSY has no sentence of its own, so the general one is
    // shown and the system's words go to the details, as the text of an unknown exception does.
    const struct {
        const char* label;
        FileTask task;
        std::function<void()> fail;
        std::string text;
        std::string details;
    } cases[] = {
        {"not a catalog", FileTask::Read, [] { throw CatalogFormatError("/lib/c.nm"); },
         read + "Это не файл каталога, или он повреждён.", ""},
        {"missing", FileTask::Read, [] { throw FileError("/lib/c.nm", ENOENT); },
         read + "Этого файла нет на диске.", ""},
        {"saved where no directory is", FileTask::Save,
         [] { throw FileError("/lib/c.nm", ENOENT); },
         save + "Каталога, в котором должен лежать этот файл, нет на диске.", ""},
        {"a device", FileTask::Read, [] { throw FileError("/lib/c.nm", Kind::NotRegularFile); },
         read + "Это не обычный файл.", ""},
        {"too large", FileTask::Read, [] { throw FileError("/lib/c.nm", Kind::TooLarge, 99); },
         read + "Файл больше 99 байт.", ""},
        {"no access", FileTask::Save, [] { throw FileError("/lib/c.nm", EACCES); },
         save + "Нет прав доступа к этому файлу.", ""},
        {"disk full", FileTask::Save, [] { throw FileError("/lib/c.nm", ENOSPC); },
         save + "На диске не хватает места.", ""},
        {"a link", FileTask::Save, [] { throw FileError("/lib/c.nm", ELOOP); },
         save + "Это символическая ссылка: через ссылки программа файлы не записывает.", ""},
        {"another refusal", FileTask::Read, [] { throw FileError("/lib/c.nm", ETXTBSY); },
         read + "Система сообщила об ошибке.", "Text file busy"},
        {"no memory", FileTask::Read, [] { throw std::bad_alloc(); }, read + "Не хватает памяти.",
         ""},
        {"anything else", FileTask::Save, [] { throw std::runtime_error("odd"); },
         save + "Неизвестная ошибка.", "odd"},
    };
    for (const auto& c : cases) {
        // Each row really throws, and the handler sees only std::exception, so the message has to
        // be chosen by the dynamic type of the error.
        try {
            c.fail();
        } catch (const std::exception& e) {
            const Message message = FileFailureMessage(c.task, "/lib/c.nm", e);
            EXPECT_EQ(Text(message), c.text) << c.label;
            EXPECT_EQ(message.details, c.details) << c.label;
            EXPECT_EQ(ToneOf(message.id), MessageTone::Warning) << c.label;
        }
    }
}

// A refused save names what the catalog file cannot hold, the entry by its native path.
TEST(CatalogMessages, WhatACatalogFileCannotHold) {
    // One more than a field can hold, the smallest size that must be refused: 32767 + 1 gives the
    // 32768 in the texts below.
    constexpr std::size_t kOver = kCatalogFieldLimit + 1;
    // The folder exists by the time a row runs, so this finds it instead of creating it; its first
    // file is a.doc.
    const auto fileA = [](Catalog& c) -> CatalogFile& {
        return c.FindOrCreateFolder("A")->files[0];
    };
    // Each row breaks one limit of an otherwise good catalog. A null text means that the message
    // is checked by its id and arguments instead of word for word.
    const struct {
        std::function<void(Catalog&)> spoil;
        const char* text;
    } cases[] = {
        {[&](Catalog& c) {
             c.FindOrCreateFolder("A")->SetDescription(fileA(c), std::string(kOver, 'x'));
         },
         "Нельзя сохранить: длина описания файла «/lib/A/a.doc» — 32768, а файл каталога вмещает "
         "не больше 32767."},
        {[&](Catalog& c) { c.FindOrCreateFolder("A")->SetName(fileA(c), std::string(kOver, 'n')); },
         nullptr},  // the name is too long to spell out here; see below
        {[](Catalog& c) { c.SetComplexes(std::vector<ComplexId>(40000, 1)); },
         "Нельзя сохранить: число комплексов корневого каталога — 40000, а файл каталога "
         "вмещает не больше 32767."},
        {[](Catalog& c) { c.FindOrCreateFolder("A")->SetDescription(std::string(kOver, 'x')); },
         "Нельзя сохранить: длина описания каталога «/lib/A» — 32768, а файл каталога вмещает не "
         "больше 32767."},
        {[](Catalog& c) { c.FindOrCreateFolder("A")->files.resize(kOver); },
         "Нельзя сохранить: число файлов каталога «/lib/A» — 32768, а файл каталога вмещает не "
         "больше 32767."},
        {[](Catalog& c) { c.categories.resize(kOver); },
         "Нельзя сохранить: число категорий — 32768, а файл каталога вмещает не больше 32767."},
        {[](Catalog& c) {
             // A category has no path, so the message tells it apart by its number, here a
             // negative one.
             c.categories = {{-12, std::string(kOver, 'x')}};
         },
         "Нельзя сохранить: длина текста категории -12 — 32768, а файл каталога вмещает не "
         "больше 32767."},
    };
    for (const auto& c : cases) {
        // Every row gets a catalog of its own, since the damage done by one would otherwise be
        // reported again in the next.
        Catalog catalog;
        // The root's name is the start of the native path: "/lib", then "A", then "a.doc" gives
        // the "/lib/A/a.doc" of the first row.
        catalog.SetName("/lib");
        catalog.FindOrCreateFolder("A")->AddFile("a.doc");
        catalog.RebuildFolders();
        c.spoil(catalog);
        CatalogBuffer image;
        try {
            // The write has to throw here. Coming back from it means that an oversized field was
            // accepted, and that is recorded as a failure.
            WriteCatalog(catalog, image);
            ADD_FAILURE() << "written";
        } catch (const CatalogLimitError& e) {
            // The path of the file being saved is passed as well, but the expected texts name only
            // the entry that does not fit.
            const Message message = FileFailureMessage(FileTask::Save, "/lib/c.nm", e);
            if (c.text) {
                EXPECT_EQ(Text(message), c.text);
            } else {
                EXPECT_EQ(message.id, MessageId::SaveFileNameTooLong);
                // The second argument is the length that was refused. Using at() turns a missing
                // argument into an exception, which fails the test instead of reading past the
                // end.
                EXPECT_EQ(message.arguments.at(1), "32768");
            }
        }
    }
}

TEST(CatalogMessages, AFolderDeeperThanTheOnesBeforeIt) {
    Catalog catalog;
    catalog.SetName("/lib");
    // Backslashes separate the levels in the catalog's own paths; the message shows the same
    // folder with slashes, as "/lib/A/B/C".
    CatalogFolder* deep = catalog.FindOrCreateFolder("A\\B\\C");
    catalog.RebuildFolders();
    deep->depth += 1;  // two levels below the folder before it: no reader could link it
    CatalogBuffer image;
    try {
        // The depth alone is wrong here: names and counts are all within their limits, so the
        // refusal can only come from the check of the nesting.
        WriteCatalog(catalog, image);
        ADD_FAILURE() << "written";
    } catch (const CatalogLimitError& e) {
        EXPECT_EQ(Text(FileFailureMessage(FileTask::Save, "/lib/c.nm", e)),
                  "Нельзя сохранить: глубина вложенности каталога «/lib/A/B/C» не следует из "
                  "каталогов перед ним.");
    }
}

TEST(CatalogMessages, QuestionsAndTheSuspiciousCategoryFile) {
    // The question quotes the name exactly as the caller passes it, so it is for the caller to
    // choose between a bare name and a full path.
    const Message save = SaveChangesMessage("test.nm");
    EXPECT_EQ(Text(save), "Сохранить изменения в «test.nm»?");
    EXPECT_EQ(AnswersOf(save.id), MessageAnswers::YesNoCancel);
    CategoryImport import;
    import.path = "/lib/category.txt";
    import.suspiciousLine = W("  ; не комментарий");
    // The suspicious line is converted from code page 1251 and keeps its leading blanks, so the
    // reader sees it as it stands in the file.
    const Message suspicious = SuspiciousCategoryFileMessage(import);
    EXPECT_EQ(Text(suspicious), "Подозрительный файл\n/lib/category.txt\n\n  ; не комментарий");
    EXPECT_EQ(ToneOf(suspicious.id), MessageTone::Plain);
}

TEST(EditMessages, WhatIsDeletedAndWhatWasSkipped) {
    Catalog catalog;
    catalog.SetName("/lib");
    CatalogFolder* b = catalog.FindOrCreateFolder(W("А\\Б"));
    // A folder is named by its full native path with a slash at the end, while a file, in the next
    // check, is named by its name alone.
    EXPECT_EQ(Text(DeleteFolderQuestion(*b)), "Действительно удалить каталог\n/lib/А/Б/");
    EXPECT_EQ(Text(DeleteFileQuestion(b->AddFile(W("Нормы.doc")))),
              "Действительно удалить файл\nНормы.doc");

    std::vector<std::string> paths;
    // 23 paths are more than the message lists: the first 20 are kept and one line stands for the
    // other 3, which makes 21 items.
    for (int i = 0; i < 23; ++i)
        paths.push_back("/lib/" + std::to_string(i));
    const Message skipped = SkippedNamesMessage(paths);
    // Stops the test when the count is wrong, because the next two checks index into the list.
    ASSERT_EQ(skipped.items.size(), 21u);
    EXPECT_EQ(skipped.items[19], "/lib/19");
    // The closing line counts what was left out: 23 - 20 = 3.
    EXPECT_EQ(skipped.items[20], "… и ещё 3");
    EXPECT_EQ(Text(SkippedNamesMessage({"/lib/a"})),
              "Имена, которые нельзя записать в каталог, пропущены:\n\n/lib/a");
    EXPECT_EQ(ToneOf(skipped.id), MessageTone::Warning);
}

// An archive is named with the reason in words; the library's code and the private directory
// are details for a log.
TEST(DocumentMessages, AnArchiveThatCannotBeUnpacked) {
    // The stage picks the word before the number in the details, "arc" for opening and "read" for
    // unpacking. A code without wording of its own, such as 99, gets the general reason, and its
    // number still reaches the details.
    const struct {
        UnpackFailure::Stage stage;
        int code;
        const char* reason;
        const char* details;
    } cases[] = {
        {UnpackFailure::Stage::Opening, kRarBadArchive, "Это не архив, или он повреждён.",
         "rar arc=13"},
        {UnpackFailure::Stage::Opening, kRarOpenFailed, "Файл архива не открывается.",
         "rar arc=15"},
        {UnpackFailure::Stage::Unpacking, kRarBadData, "Данные архива повреждены.", "rar read=12"},
        {UnpackFailure::Stage::Unpacking, kRarUnknownFormat,
         "Архив сжат способом, которого программа не знает.", "rar read=14"},
        {UnpackFailure::Stage::Unpacking, kRarCreateFailed,
         "Не удаётся создать распакованный файл во временном каталоге.", "rar read=16"},
        {UnpackFailure::Stage::Unpacking, kRarWriteError, "Ошибка записи распакованного файла.",
         "rar read=19"},
        {UnpackFailure::Stage::Unpacking, 99, "Неизвестная ошибка архива.", "rar read=99"},
    };
    for (const auto& c : cases) {
        // No system error is given here, so the reason follows from the library's code alone.
        const UnpackFailure failure{c.stage, c.code, "/lib/a.rar", "/tmp/nemra-1/"};
        const Message message = ArchiveFailureMessage(failure);
        EXPECT_EQ(Text(message),
                  std::string("Не удаётся распаковать архив\n/lib/a.rar\n\n") + c.reason);
        // The details have two lines, the code and then the private directory; the exact
        // comparison of the text above shows that neither reaches the reader.
        EXPECT_EQ(message.details, std::string(c.details) + "\n/tmp/nemra-1/");
        EXPECT_EQ(ToneOf(message.id), MessageTone::Error);
    }
}

// An archive file that is not there or cannot be read is said as a plain document would be;
// what the archive library made of it is a detail.
TEST(DocumentMessages, AnArchiveThatIsNotThereIsSaidAsAFile) {
    // A system error outweighs the library's code: kRarOpenFailed with ENOENT is said as a missing
    // file, while the same code without one is said as an archive that does not open.
    // kRarReadError needs no system error to be said as a disk error.
    const struct {
        int code;
        int systemError;
        const char* reason;
    } cases[] = {
        {kRarOpenFailed, ENOENT, "Этого файла нет на диске."},
        {kRarOpenFailed, ENOTDIR, "Этого файла нет на диске."},
        {kRarOpenFailed, EACCES, "Нет прав доступа к этому файлу."},
        {kRarOpenFailed, EIO, "Ошибка чтения или записи на диске."},
        {kRarReadError, 0, "Ошибка чтения или записи на диске."},
    };
    for (const auto& c : cases) {
        UnpackFailure failure{UnpackFailure::Stage::Opening, c.code, "/lib/a.rar", "/tmp/n/"};
        failure.systemError = c.systemError;
        const Message message = ArchiveFailureMessage(failure);
        EXPECT_EQ(Text(message), std::string("Не удаётся открыть файл\n/lib/a.rar\n\n") + c.reason)
            << c.systemError;
        // The code is only searched for, so the details may hold other text around it.
        EXPECT_NE(message.details.find(failure.Code()), std::string::npos) << message.details;
    }
    // A device in place of the archive is also said as a document that cannot be opened, not as a
    // failure to unpack; only the id of the message is checked.
    UnpackFailure device{UnpackFailure::Stage::Opening, kRarOpenFailed, "/dev/zero", "/tmp/n/"};
    device.systemError = ENODEV;
    EXPECT_EQ(ArchiveFailureMessage(device).id, MessageId::CannotOpenDocument);
}

// The opening lines are the same as for a catalog file that cannot be read, so only the reason
// tells these problems apart.
TEST(DocumentMessages, ADocumentTheDesktopCannotShow) {
    const std::pair<DocumentProblem, const char*> cases[] = {
        {DocumentProblem::NotOnDisc, "Этого файла нет на диске."},
        {DocumentProblem::NoApplication, "Для файлов этого типа не назначено приложение."},
        {DocumentProblem::ViewerNotStarted, "Не удалось запустить программу просмотра документов."},
        {DocumentProblem::NoDocumentInArchive, "В архиве нет документов."},
    };
    for (const auto& [problem, reason] : cases) {
        EXPECT_EQ(Text(DocumentFailureMessage("/lib/a.doc", problem)),
                  std::string("Не удаётся открыть файл\n/lib/a.doc\n\n") + reason);
    }
}

// Each kind of index error by its own row: the data a reader can act on in the sentence, the
// technical words as details.
TEST(IndexMessages, AnIndexErrorIsSaidByItsKind) {
    using Kind = IndexError::Kind;
    // The third argument of an error is its detail and the fourth a system error. StubFile and
    // OtherOwner put the detail into the sentence, while Damaged leaves it to the details. With
    // EACCES, Damaged says only that the index is not readable and adds the reason about access
    // rights.
    const struct {
        IndexError error;
        const char* text;
        const char* details;
    } cases[] = {
        {IndexError(Kind::StubFile, "/l/c.idx", "XAPIANDB"),
         "«/l/c.idx» — не индекс текстов: в папке лежит файл-указатель XAPIANDB, который может "
         "вести к другой базе или к программе. Такой индекс не открывается.",
         ""},
        {IndexError(Kind::OtherOwner, "/l/c.idx", "root"),
         "Индекс текстов «/l/c.idx» нельзя записать: он принадлежит пользователю root.", ""},
        {IndexError(Kind::Damaged, "/l/c.idx", "DatabaseCorruptError: bad block"),
         "Индекс текстов «/l/c.idx» повреждён или не читается.", "DatabaseCorruptError: bad block"},
        {IndexError(Kind::Damaged, "/l/c.idx", {}, EACCES),
         "Индекс текстов «/l/c.idx» не читается. Нет прав доступа к этой папке.", ""},
        {IndexError(Kind::CannotCreate, "/l/x/c.idx", {}, ENOENT),
         "Не удалось создать папку индекса текстов «/l/x/c.idx». Этой папки нет на диске.", ""},
        {IndexError(Kind::CannotCreate, "/l/x/c.idx", {}, EXDEV),
         "Не удалось создать папку индекса текстов «/l/x/c.idx». Система сообщила об ошибке.",
         "Invalid cross-device link"},
    };
    for (const auto& c : cases) {
        const Message message = IndexErrorMessage(c.error);
        EXPECT_EQ(Text(message), c.text) << c.error.what();
        // EXDEV has no wording of its own, so the system's text appears here; ENOENT and EACCES
        // are fully said in the sentence and leave the details empty.
        EXPECT_EQ(message.details, c.details) << c.error.what();
        EXPECT_EQ(ToneOf(message.id), MessageTone::Error);
    }
    // The technical account for a log names the kind and the system's words.
    EXPECT_EQ(std::string(IndexError(Kind::CannotCreate, "/l/c.idx", {}, ENOENT).what()),
              "content index /l/c.idx: cannot be created: No such file or directory");
}

// The reasons are the same as for files, but worded for a folder. An error without its own
// wording, here EXDEV, keeps the system's text in the details.
TEST(EditMessages, AFolderWhoseDirectoryCannotBeRead) {
    EXPECT_EQ(Text(CannotReadDirectoryMessage("/lib/A/", ENOENT)),
              "Не удаётся прочитать папку\n/lib/A/\n\nЭтой папки нет на диске.");
    EXPECT_EQ(Text(CannotReadDirectoryMessage("/lib/A/", EACCES)),
              "Не удаётся прочитать папку\n/lib/A/\n\nНет прав доступа к этой папке.");
    EXPECT_EQ(CannotReadDirectoryMessage("/lib/A/", EXDEV).details, "Invalid cross-device link");
}

TEST(IndexMessages, TheSummaryOfABuild) {
    IndexSummary summary;
    summary.documents = 4;
    summary.archives = 1;
    summary.textBytes = 900;
    summary.read = 3;
    summary.unchanged = 1;
    // Refreshed documents are counted with the unchanged ones: 1 + 1 gives the 2 in the text
    // below.
    summary.refreshed = 1;
    summary.removed = 2;
    // Counts still at zero, such as files absent from the disc or failures, get no line at all.
    EXPECT_EQ(Text(IndexSummaryMessage(summary)),
              "Документов в индексе: 4, из них архивов: 1\nТекста: 900 байт\n"
              "Прочитано файлов: 3, без изменений: 2, удалено: 2");
    // An interrupted build puts its own sentence and a blank line above the same counts, and the
    // tone remains one of information, not of error.
    summary.cancelled = true;
    summary.absent = 5;
    summary.outside = 2;
    // A failure is listed under its status name. A known name is replaced by the reader's words,
    // and an unknown one, here "odd", is shown as it is.
    summary.failures = {{ExtractStatusName(ExtractStatus::Damaged), 2}, {"odd", 1}};
    const Message message = IndexSummaryMessage(summary);
    EXPECT_EQ(Text(message),
              "Индексирование прервано; записанное до этого сохранено.\n\n"
              "Документов в индексе: 4, из них архивов: 1\nТекста: 900 байт\n"
              "Прочитано файлов: 3, без изменений: 2, удалено: 2\nНет на диске: 5\n"
              "Не прочитаны, потому что ссылки ведут за пределы библиотеки: 2\n"
              "Не прочитаны целиком:\n  повреждены: 2\n  odd: 1");
    EXPECT_EQ(ToneOf(message.id), MessageTone::Information);
    // The index's own errors are said by their kind; any other is said with its words as
    // details.
    const IndexError tooLarge(IndexError::Kind::QueryTooLarge, "");
    const Message problem = IndexSearchFailureMessage("/lib/c.idx", tooLarge);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves the rest of its wording open.
    EXPECT_EQ(Text(problem).rfind("Слишком сложный запрос для поиска в текстах", 0), 0u);
    EXPECT_EQ(ToneOf(problem.id), MessageTone::Error);
    const Message other = IndexBuildFailureMessage("/lib/c.idx", std::runtime_error("odd"));
    EXPECT_EQ(Text(other), "Не удаётся построить индекс текстов\n/lib/c.idx");
    EXPECT_EQ(other.details, "odd");
    const Message refused = IndexThreadRefusedMessage("Resource temporarily unavailable");
    EXPECT_EQ(ToneOf(refused.id), MessageTone::Error);
    EXPECT_EQ(refused.details, "Resource temporarily unavailable");
}

// The catalogs offered again: each once, by its absolute path, newest first, four at most.
TEST(RecentCatalogs, KeepsEachFileOnceNewestFirst) {
    // After the fourth path the list is d, c, b, a. "/lib/./a.nm" is the same file as a and moves
    // it to the front; e then pushes out b, the oldest; the empty path changes nothing. That
    // leaves e, a, d, c.
    RecentCatalogs recent;
    for (const char* path :
         {"/lib/a.nm", "/lib/b.nm", "/lib/x/../c.nm", "/lib/d.nm", "/lib/./a.nm", "/lib/e.nm", ""})
        recent.Add(path);
    EXPECT_EQ(recent.Entries(),
              (std::vector<std::string>{"/lib/e.nm", "/lib/a.nm", "/lib/d.nm", "/lib/c.nm"}));
    // A relative path is made absolute when it is added, so it takes a place in the full list and
    // the oldest entry drops out.
    recent.Add("relative.nm");
    ASSERT_EQ(recent.Entries().size(), RecentCatalogs::kLimit);
    EXPECT_TRUE(recent.Entries().front().rfind('/', 0) == 0) << recent.Entries().front();

    // What the settings held: what no Add could have made is passed over.
    recent.Restore({"", "relative.nm", "/lib/a.nm", "/lib/a.nm", "/lib/b.nm", "/lib/c.nm",
                    "/lib/d.nm", "/lib/e.nm"});
    // Restoring replaces the list and keeps the given order, so the first path remains the newest.
    // The empty path, the relative one and the second a.nm are skipped, and e.nm is cut off as the
    // fifth.
    EXPECT_EQ(recent.Entries(),
              (std::vector<std::string>{"/lib/a.nm", "/lib/b.nm", "/lib/c.nm", "/lib/d.nm"}));
}

// The manual beside an installed program, whatever its prefix; the build's copy for a program
// of the build tree, and only for one below it.
TEST(UserManual, BesideTheProgramOrInTheBuildTree) {
    // The last step of the program's directory gives way to "share/nemra/manual", so "/usr/bin"
    // leads below "/usr". A trailing slash and steps such as "bin/../bin" are folded first.
    EXPECT_EQ(UserManualPath("/usr/bin"), "/usr/share/nemra/manual/index.html");
    EXPECT_EQ(UserManualPath("/opt/nemra/bin/"), "/opt/nemra/share/nemra/manual/index.html");
    EXPECT_EQ(UserManualPath("/usr/local/bin/../bin"), "/usr/local/share/nemra/manual/index.html");

    // This test runs in tests/core of the build tree.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // Three steps up from the program: its own name, then "core", then "tests". Moving this test
    // to another depth of the build tree would make the path wrong.
    const std::filesystem::path build = self.parent_path().parent_path().parent_path();
    const std::string built = (build / "share/nemra/manual/index.html").string();
    EXPECT_EQ(UserManualPath(self.parent_path().string()), built);
    EXPECT_EQ(UserManualPath((build / "src/gui").string()), built);
    // The build directory's name with a "2" added starts with the same characters but is a
    // neighbour, not a directory below it. A plain comparison of string beginnings would wrongly
    // give it the build's copy.
    EXPECT_EQ(UserManualPath(build.string() + "2/bin"),
              build.string() + "2/share/nemra/manual/index.html");

    // A missing manual is the one problem with a message of its own, telling the reader to install
    // the package again; a viewer that did not start, checked next, gets the same reason as for a
    // document.
    EXPECT_EQ(Text(UserManualFailureMessage("/usr/share/nemra/manual/index.html",
                                            DocumentProblem::NotOnDisc)),
              "Руководство пользователя не найдено:\n/usr/share/nemra/manual/index.html\n\nОно "
              "ставится вместе с программой: установите пакет nemra заново.");
    const Message noBrowser =
        UserManualFailureMessage("/m/index.html", DocumentProblem::ViewerNotStarted);
    EXPECT_EQ(Text(noBrowser),
              "Не удаётся открыть руководство пользователя\n/m/index.html\n\nНе "
              "удалось запустить программу просмотра документов.");
    EXPECT_EQ(ToneOf(noBrowser.id), MessageTone::Error);
}

// What the library's server says to a browser: the message of each refusal, the headings of its
// own pages, and the library named without the server's path.
TEST(ServerMessages, RefusalsHeadingsAndTheLibrarysName) {
    // The two numbers of TooComplex are the limits put into its sentence, words first and then
    // brackets. In the last row the exception's text holds a path on the server; the reader must
    // see only the short name that was passed.
    const struct {
        Message message;
        const char* text;
    } messages[] = {
        {RequestRefusedMessage(RequestProblem::NoSuchPage), "Такой страницы здесь нет."},
        {RequestRefusedMessage(RequestProblem::MalformedAddress), "Адрес записан неверно."},
        {RequestRefusedMessage(RequestProblem::TooLong), "Адрес или запрос слишком длинный."},
        {RequestRefusedMessage(RequestProblem::TooComplex, 32, 16),
         "Запрос слишком сложный: не больше 32 слов и 16 вложенных скобок."},
        {RequestRefusedMessage(RequestProblem::ReadOnly), "Каталог здесь можно только читать."},
        {NotInCatalogMessage(), "Такого каталога или файла в каталоге нет."},
        {UnpackingBusyMessage(),
         "Сервер сейчас распаковывает другие архивы. Попробуйте ещё раз через минуту."},
        {NoContentIndexMessage(), "Для этого каталога нет индекса текстов документов."},
        {ServerFailureMessage(), "Ошибка сервера."},
        {IndexUnreadableMessage("lib.idx", std::runtime_error("damaged at /srv/lib.idx")),
         "Не удаётся прочитать индекс текстов\nlib.idx"},
    };
    for (const auto& [message, text] : messages)
        EXPECT_EQ(Text(message), text);

    // Status 500 gets the most general heading, while each of the others names its own cause.
    const struct {
        int status;
        const char* heading;
    } headings[] = {{400, "Неверный запрос"},
                    {404, "Не найдено"},
                    {405, "Недопустимый запрос"},
                    {414, "Слишком длинный адрес"},
                    {416, "Неверный диапазон"},
                    {503, "Сервер занят"},
                    {500, "Ошибка"}};
    for (const auto& [status, heading] : headings)
        EXPECT_EQ(StatusHeading(status), heading) << status;

    // The name is the last step of the path after a trailing slash is dropped. The root has no
    // such step and is called "/", and so is an empty directory.
    const struct {
        const char* directory;
        const char* name;
    } names[] = {{"/srv/nemra/cdrom", "cdrom"},
                 {"/media/cdrom/", "cdrom"},
                 {"/", "/"},
                 {"lib", "lib"},
                 {"", "/"}};
    for (const auto& [directory, name] : names)
        EXPECT_EQ(LibraryName(directory), name) << directory;
    // The archive's name is passed in as UTF-8 and appears unchanged, unlike the names kept in a
    // catalog, which are converted.
    EXPECT_EQ(ArchiveListTitle("СНиП.rar"), "Документы архива СНиП.rar");
}

}  // namespace
}  // namespace nemra
