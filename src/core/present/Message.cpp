/*
 * Holds the Russian wording of the program's messages and phrases and turns a Message or a Phrase
 * into text. Two constant tables are indexed directly by enum value, and compile-time checks keep
 * their rows in step with the enums, so a lookup needs no search. MessageText and PhraseText fetch
 * a wording through WordingOf and pass it to Fill, which replaces the numbered marks and the list
 * mark in one pass. Text from outside can be run through a caller's function on its way in. There
 * is no mutable state, so calls may come in any order.
 */
#include "present/Message.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace nemra {
namespace {

using Tone = MessageTone;
using Answers = MessageAnswers;

// One message: how it looks, which answers it offers and what it says. The row's position is its
// key, so a new message needs its enum value and its row at the same place in both lists.
struct MessageRow {
    MessageId id;
    // The tone does not tell whether an answer is expected: SaveChanges asks a question in the
    // Warning tone. Code that needs to know must look at `answers`.
    Tone tone;
    // Must agree with what the asking code can handle. SaveChanges offers YesNoCancel and the two
    // deletions OkCancel; a message that merely informs has Ok.
    Answers answers;
    // UTF-8 text with marks: %1 to %9 stand for the arguments by position and %L for the list of
    // items. The functions that build messages rely on these positions, so a change of marks here
    // must go together with a change there. Neither the compiler nor the checks below notice a
    // mismatch: an argument without a mark is left out of the text, and a mark without an argument
    // vanishes. The pointer must not be null, since WordingOf makes a string_view of it.
    const char* wording;
};

// The messages, in the order of MessageId.
constexpr MessageRow kMessages[] = {
    {MessageId::SearchTextTooShort, Tone::Error, Answers::Ok,
     "Попробуйте поискать что-нибудь более разумное"},
    {MessageId::NoMatch, Tone::Plain, Answers::Ok, "Нет документов, соответствующих запросу."},
    {MessageId::NoMatchTryPrefix, Tone::Plain, Answers::Ok,
     "Нет документов, соответствующих запросу.\nПопробуйте поискать\n%1"},
    {MessageId::CannotOpenFile, Tone::Warning, Answers::Ok, "Не удаётся открыть файл\n%1\n\n%2"},
    {MessageId::CannotSaveFile, Tone::Warning, Answers::Ok, "Не удаётся сохранить файл\n%1\n\n%2"},
    {MessageId::SaveTooManyFolders, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число каталогов — %1, а файл каталога вмещает не больше %2."},
    {MessageId::SaveTooManyCategories, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число категорий — %1, а файл каталога вмещает не больше %2."},
    {MessageId::SaveFolderTooDeep, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: глубина вложенности каталога «%1» — %2, а файл каталога вмещает не "
     "больше %3."},
    {MessageId::SaveRootNameTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина имени корневого каталога — %1, а файл каталога вмещает не больше "
     "%2."},
    {MessageId::SaveFolderNameTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина имени каталога «%1» — %2, а файл каталога вмещает не больше %3."},
    {MessageId::SaveFileNameTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина имени файла «%1» — %2, а файл каталога вмещает не больше %3."},
    {MessageId::SaveRootDescriptionTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина описания корневого каталога — %1, а файл каталога вмещает не "
     "больше %2."},
    {MessageId::SaveFolderDescriptionTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина описания каталога «%1» — %2, а файл каталога вмещает не больше "
     "%3."},
    {MessageId::SaveFileDescriptionTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина описания файла «%1» — %2, а файл каталога вмещает не больше %3."},
    {MessageId::SaveRootComplexesTooMany, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число комплексов корневого каталога — %1, а файл каталога вмещает не "
     "больше %2."},
    {MessageId::SaveFolderComplexesTooMany, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число комплексов каталога «%1» — %2, а файл каталога вмещает не больше "
     "%3."},
    {MessageId::SaveFileComplexesTooMany, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число комплексов файла «%1» — %2, а файл каталога вмещает не больше "
     "%3."},
    {MessageId::SaveRootFilesTooMany, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число файлов корневого каталога — %1, а файл каталога вмещает не больше "
     "%2."},
    {MessageId::SaveFolderFilesTooMany, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: число файлов каталога «%1» — %2, а файл каталога вмещает не больше %3."},
    {MessageId::SaveCategoryTextTooLong, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: длина текста категории %1 — %2, а файл каталога вмещает не больше %3."},
    {MessageId::SaveFolderOutOfPlace, Tone::Warning, Answers::Ok,
     "Нельзя сохранить: глубина вложенности каталога «%1» не следует из каталогов перед ним."},
    {MessageId::SaveChanges, Tone::Warning, Answers::YesNoCancel, "Сохранить изменения в «%1»?"},
    {MessageId::DeleteFolder, Tone::Question, Answers::OkCancel,
     "Действительно удалить каталог\n%1"},
    {MessageId::DeleteFile, Tone::Question, Answers::OkCancel, "Действительно удалить файл\n%1"},
    {MessageId::SuspiciousCategoryFile, Tone::Plain, Answers::Ok, "Подозрительный файл\n%1\n\n%2"},
    {MessageId::SkippedNames, Tone::Warning, Answers::Ok,
     "Имена, которые нельзя записать в каталог, пропущены:\n\n%L"},
    {MessageId::CannotUnpackArchive, Tone::Error, Answers::Ok,
     "Не удаётся распаковать архив\n%1\n\n%2"},
    {MessageId::CannotOpenDocument, Tone::Error, Answers::Ok, "Не удаётся открыть файл\n%1\n\n%2"},
    {MessageId::CannotStartIndexing, Tone::Error, Answers::Ok,
     "Не удаётся начать индексирование: система не даёт программе запустить ещё один поток."},
    {MessageId::IndexBuilt, Tone::Information, Answers::Ok, "%L"},
    {MessageId::IndexWritten, Tone::Information, Answers::Ok, "Индекс текстов: %1"},
    {MessageId::CannotBuildIndex, Tone::Error, Answers::Ok,
     "Не удаётся построить индекс текстов\n%1"},
    {MessageId::CannotSearchIndex, Tone::Error, Answers::Ok,
     "Не удаётся прочитать индекс текстов\n%1"},
    {MessageId::NoContentIndexAt, Tone::Information, Answers::Ok,
     "Для этого каталога нет индекса текстов\n%1"},
    {MessageId::NoContentIndexBuildIt, Tone::Error, Answers::Ok,
     "Для этого каталога нет индекса текстов\n%1\n\nПостройте его командой\nnemra-cli index %2"},
    {MessageId::IndexNotADirectory, Tone::Error, Answers::Ok,
     "«%1» — не индекс текстов: это не папка."},
    {MessageId::IndexEmpty, Tone::Error, Answers::Ok,
     "Папка индекса текстов «%1» пуста: индекс ещё не построен."},
    {MessageId::IndexStubFile, Tone::Error, Answers::Ok,
     "«%1» — не индекс текстов: в папке лежит файл-указатель %2, который может вести к другой "
     "базе или к программе. Такой индекс не открывается."},
    {MessageId::IndexOtherBackend, Tone::Error, Answers::Ok,
     "«%1» — не индекс текстов: в папке база другого формата (%2)."},
    {MessageId::IndexStrangeEntry, Tone::Error, Answers::Ok,
     "«%1» — не индекс текстов: «%2» в его папке — не обычный файл."},
    {MessageId::IndexNoDatabase, Tone::Error, Answers::Ok,
     "«%1» — не индекс текстов: в папке нет базы индекса, но лежат другие файлы. Они оставлены "
     "как есть."},
    {MessageId::IndexTooManyEntries, Tone::Error, Answers::Ok,
     "«%1» — не индекс текстов: в папке больше %2 файлов."},
    {MessageId::IndexForeign, Tone::Error, Answers::Ok,
     "В «%1» лежит база Xapian другой программы (документов: %2). Индекс туда не записывается, "
     "чтобы не стереть её: удалите или перенесите её сами."},
    {MessageId::IndexOtherFormat, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» построен по другим правилам, чем нужны для поиска сейчас: постройте "
     "его заново."},
    {MessageId::IndexDamaged, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» повреждён или не читается."},
    {MessageId::IndexUnreadable, Tone::Error, Answers::Ok, "Индекс текстов «%1» не читается. %2"},
    {MessageId::IndexOutOfMemory, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» не читается: ему не хватило памяти. Он повреждён или слишком велик."},
    {MessageId::IndexLocked, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» сейчас записывает другое индексирование. Дождитесь его конца."},
    {MessageId::IndexReadOnly, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» нельзя записать: он на носителе только для чтения."},
    {MessageId::IndexNoPermission, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» нельзя записать: нет прав на запись."},
    {MessageId::IndexOtherOwner, Tone::Error, Answers::Ok,
     "Индекс текстов «%1» нельзя записать: он принадлежит пользователю %2."},
    {MessageId::IndexCannotCreate, Tone::Error, Answers::Ok,
     "Не удалось создать папку индекса текстов «%1». %2"},
    {MessageId::IndexWriteFailed, Tone::Error, Answers::Ok,
     "Не удалось записать индекс текстов «%1»."},
    {MessageId::TextQueryTooLarge, Tone::Error, Answers::Ok,
     "Слишком сложный запрос для поиска в текстах: в нём может быть не больше %1 слов и %2 "
     "уровней вложенности."},
    {MessageId::IndexFileNotRead, Tone::Warning, Answers::Ok, "%1: %2"},
    {MessageId::IndexFileNotReadBecause, Tone::Warning, Answers::Ok, "%1: %2: %3"},
    {MessageId::CannotShowInFolder, Tone::Error, Answers::Ok,
     "Не удаётся показать файл в папке\n%1\n\nНе удалось запустить файловый менеджер."},
    {MessageId::UserManualMissing, Tone::Warning, Answers::Ok,
     "Руководство пользователя не найдено:\n%1\n\nОно ставится вместе с программой: установите "
     "пакет nemra заново."},
    {MessageId::CannotOpenUserManual, Tone::Error, Answers::Ok,
     "Не удаётся открыть руководство пользователя\n%1\n\n%2"},
    {MessageId::UnknownOption, Tone::Error, Answers::Ok, "%1: неизвестный ключ «%2»"},
    {MessageId::UnknownCommand, Tone::Error, Answers::Ok, "%1: неизвестная команда «%2»"},
    {MessageId::LibraryNeedsDirectory, Tone::Error, Answers::Ok,
     "%1: после ключа «--library» нужна папка библиотеки"},
    {MessageId::NoSuchFileInCatalog, Tone::Error, Answers::Ok, "В каталоге нет файла\n%1"},
    {MessageId::NoSuchFolderInCatalog, Tone::Error, Answers::Ok, "В каталоге нет папки\n%1"},
    {MessageId::CannotReadDirectory, Tone::Error, Answers::Ok,
     "Не удаётся прочитать папку\n%1\n\n%2"},
    {MessageId::SkippedName, Tone::Warning, Answers::Ok, "Пропущено: %1"},
    {MessageId::CannotWriteOutput, Tone::Error, Answers::Ok, "не удаётся записать вывод"},
    {MessageId::OutOfMemory, Tone::Error, Answers::Ok, "не хватает памяти"},
    {MessageId::UnexpectedError, Tone::Error, Answers::Ok, "непредвиденная ошибка"},
    {MessageId::SystemRefused, Tone::Error, Answers::Ok,
     "система отказала программе в том, без чего команда не может работать"},
    {MessageId::NotInCatalog, Tone::Warning, Answers::Ok,
     "Такого каталога или файла в каталоге нет."},
    {MessageId::NoSuchPage, Tone::Warning, Answers::Ok, "Такой страницы здесь нет."},
    {MessageId::MalformedAddress, Tone::Warning, Answers::Ok, "Адрес записан неверно."},
    {MessageId::AddressTooLong, Tone::Warning, Answers::Ok, "Адрес или запрос слишком длинный."},
    {MessageId::SearchTooComplex, Tone::Warning, Answers::Ok,
     "Запрос слишком сложный: не больше %1 слов и %2 вложенных скобок."},
    {MessageId::ReadOnlyLibrary, Tone::Warning, Answers::Ok, "Каталог здесь можно только читать."},
    {MessageId::UnpackingBusy, Tone::Warning, Answers::Ok,
     "Сервер сейчас распаковывает другие архивы. Попробуйте ещё раз через минуту."},
    {MessageId::NoContentIndex, Tone::Warning, Answers::Ok,
     "Для этого каталога нет индекса текстов документов."},
    {MessageId::ServerFailure, Tone::Error, Answers::Ok, "Ошибка сервера."},
    {MessageId::DocumentTextNotOnDisk, Tone::Information, Answers::Ok,
     "Этого файла нет на диске, и его текста нет в индексе."},
    {MessageId::DocumentTextUnread, Tone::Warning, Answers::Ok, "Текст документа не прочитан: %1."},
    {MessageId::DocumentTextPartial, Tone::Information, Answers::Ok,
     "Текст документа прочитан не весь: %1."},
    {MessageId::DocumentTextEmpty, Tone::Information, Answers::Ok, "В документе нет текста."},
};

// One phrase: a piece of text that can stand alone, as a heading or a command, or go into a
// message as an argument or an item. It has no tone or answers, as those belong to the message
// around it.
struct PhraseRow {
    Phrase phrase;
    // Takes the same numbered marks as a message. %L would yield nothing here, because PhraseText
    // passes no items. Leading and trailing blanks count: IndexIncompleteAs is indented by two,
    // and ProgressFiles ends in a blank.
    const char* wording;
};

// The phrases, in the order of Phrase.
constexpr PhraseRow kPhrases[] = {
    {Phrase::NotACatalog, "Это не файл каталога, или он повреждён."},
    {Phrase::NoSuchFile, "Этого файла нет на диске."},
    {Phrase::NoSuchDirectory, "Каталога, в котором должен лежать этот файл, нет на диске."},
    {Phrase::NotARegularFile, "Это не обычный файл."},
    {Phrase::FileTooLarge, "Файл больше %1 байт."},
    {Phrase::NoAccess, "Нет прав доступа к этому файлу."},
    {Phrase::DiskFull, "На диске не хватает места."},
    {Phrase::ReadOnlyDisk, "Диск доступен только для чтения."},
    {Phrase::IsADirectory, "Это каталог, а не файл."},
    {Phrase::NameTooLong, "Слишком длинное имя файла."},
    {Phrase::ThroughLink, "Это символическая ссылка: через ссылки программа файлы не записывает."},
    {Phrase::NoMemory, "Не хватает памяти."},
    {Phrase::DiskError, "Ошибка чтения или записи на диске."},
    {Phrase::SystemError, "Система сообщила об ошибке."},
    {Phrase::UnknownError, "Неизвестная ошибка."},
    {Phrase::NoSuchPlace, "Такого пути нет на диске."},
    {Phrase::NameTaken, "Такое имя уже занято."},
    {Phrase::NoApplication, "Для файлов этого типа не назначено приложение."},
    {Phrase::ViewerNotStarted, "Не удалось запустить программу просмотра документов."},
    {Phrase::NoSuchFolder, "Этой папки нет на диске."},
    {Phrase::NoFolderAccess, "Нет прав доступа к этой папке."},
    {Phrase::ArchiveNoMemory, "Не хватает памяти, чтобы распаковать архив."},
    {Phrase::ArchiveBadData, "Данные архива повреждены."},
    {Phrase::ArchiveBadArchive, "Это не архив, или он повреждён."},
    {Phrase::ArchiveUnknownFormat, "Архив сжат способом, которого программа не знает."},
    {Phrase::ArchiveCannotOpen, "Файл архива не открывается."},
    {Phrase::ArchiveCannotCreate, "Не удаётся создать распакованный файл во временном каталоге."},
    {Phrase::ArchiveReadError, "Ошибка чтения архива."},
    {Phrase::ArchiveWriteError, "Ошибка записи распакованного файла."},
    {Phrase::ArchiveUnknownError, "Неизвестная ошибка архива."},
    {Phrase::AndMore, "… и ещё %1"},
    {Phrase::IndexCancelled, "Индексирование прервано; записанное до этого сохранено."},
    {Phrase::IndexDocuments, "Документов в индексе: %1, из них архивов: %2"},
    {Phrase::IndexTextBytes, "Текста: %1 байт"},
    {Phrase::IndexFiles, "Прочитано файлов: %1, без изменений: %2, удалено: %3"},
    {Phrase::IndexAbsent, "Нет на диске: %1"},
    {Phrase::IndexOutside, "Не прочитаны, потому что ссылки ведут за пределы библиотеки: %1"},
    {Phrase::IndexIncomplete, "Не прочитаны целиком:"},
    {Phrase::IndexIncompleteAs, "  %1: %2"},
    {Phrase::TextTruncated, "обрезаны по пределу"},
    {Phrase::TextUnsupported, "неизвестного формата"},
    {Phrase::TextUnreadable, "не читаются"},
    {Phrase::TextDamaged, "повреждены"},
    {Phrase::TextConverterMissing, "нет программы для формата"},
    {Phrase::TextTimedOut, "читались слишком долго"},
    {Phrase::TextEncodingUnknown, "кодировка не определена"},
    {Phrase::TextTruncatedOne, "обрезан по пределу"},
    {Phrase::TextUnsupportedOne, "неизвестного формата"},
    {Phrase::TextUnreadableOne, "не читается"},
    {Phrase::TextDamagedOne, "повреждён"},
    {Phrase::TextConverterMissingOne, "нет программы для формата"},
    {Phrase::TextTimedOutOne, "читался слишком долго"},
    {Phrase::TextEncodingUnknownOne, "кодировка не определена"},
    {Phrase::HowToBuildIndex,
     "Индекс текстов строит составитель каталога: командой «Правка → Индексировать тексты» в "
     "программе, запущенной с ключом -edit, или командой nemra-cli index."},
    {Phrase::NameEmpty, "Введите имя файла."},
    {Phrase::NameNotInCodePage,
     "В имени есть знаки, которых нет в кодировке каталога (Windows-1251)."},
    {Phrase::NameTooLongForCatalog, "Имя длиннее %1 байт: столько файл каталога не вмещает."},
    {Phrase::NameUsed, "Файл с таким именем уже есть в этом каталоге."},
    {Phrase::ComplexesUnreadable, "Номера комплексов пишутся через запятую, например: 3, 15, 27."},
    {Phrase::ComplexesTooMany, "Комплексов больше %1: столько файл каталога не вмещает."},
    {Phrase::DescriptionTooLong, "Описание длиннее %1 байт: столько файл каталога не вмещает."},
    {Phrase::Usage, "использование:"},
    {Phrase::TryHelp, "Подробнее: %1 --help"},
    {Phrase::ProgressFiles, "прочитано файлов: %1 из %2; "},
    {Phrase::ProgressFolders, "прочитано папок: %1; читается "},
    {Phrase::ReadSummary, "Прочитано папок: %1; в каталоге папок: %2, файлов: %3"},
    {Phrase::ShowCategories, "Категории:"},
    {Phrase::ShowComplexes, "[комплексы %1]"},
    {Phrase::ShowMissing, "[нет такого]"},
    {Phrase::ShowFlags, "[флаги %1]"},
    {Phrase::ShowTotals, "Папок: %1, файлов: %2, категорий: %3"},
    {Phrase::WindowUsage,
     "использование: nemra [-edit] [-library=ПАПКА] [КАТАЛОГ.nm]\n"
     "               nemra --help | --version\n"
     "\n"
     "Показывает каталог библиотеки нормативных документов (файл .nm) и ищет в нём;\n"
     "открывает документы каталога. Без КАТАЛОГА открывается nemra.nm в текущей папке,\n"
     "а если его нет, программа предлагает выбрать каталог.\n"
     "\n"
     "Ключи:\n"
     "  -edit            режим правки для составителей каталога\n"
     "  -library=ПАПКА   папка библиотеки, в которой лежат документы каталога\n"
     "                   (без ключа: папка, в которой лежит файл каталога)\n"
     "  -h, --help       вывести эту справку и выйти\n"
     "  --version        вывести версию и выйти\n"
     "\n"
     "Ключ можно писать и с --, в любом регистре; -edit — также как /edit.\n"
     "Настройки: ~/.config/nemra/nemra.conf. Подробнее: man nemra.\n"},
    // The program's names keep the blanks they have always had: the caption shows them.
    {Phrase::ProgramTitle, "Сметрис               "},
    {Phrase::ProgramName, "Сметрис              Р"},
    {Phrase::DefaultTitle, "Очередной выпуск"},
    {Phrase::NoTitle, "Описание"},
    {Phrase::ComplexTitle, "Комплекс %1"},
    {Phrase::ResultLine, "Найдено %1 из %2"},
    {Phrase::ArchiveNoDocument, "В архиве нет документов."},
    {Phrase::ArchiveDocuments, "Документы архива"},
    {Phrase::BadRequestHeading, "Неверный запрос"},
    {Phrase::NotFoundHeading, "Не найдено"},
    {Phrase::BadMethodHeading, "Недопустимый запрос"},
    {Phrase::TooLongHeading, "Слишком длинный адрес"},
    {Phrase::BadRangeHeading, "Неверный диапазон"},
    {Phrase::BusyHeading, "Сервер занят"},
    {Phrase::ErrorHeading, "Ошибка"},
    {Phrase::ComplexesBox, "Комплексы документов"},
    {Phrase::TextSearchBox, "В текстах документов"},
    {Phrase::SearchCommand, "Поиск"},
    {Phrase::FindNextCommand, "Следующее название"},
    {Phrase::FindNextHint, "Найти - Shift-F7"},
    {Phrase::CombineCommand, "Совместить"},
    {Phrase::SnippetColumn, "Текст документа"},
    {Phrase::TextWhyTruncated, "он длиннее, чем можно показать"},
    {Phrase::TextWhyUnsupported, "формат файла неизвестен"},
    {Phrase::TextWhyUnreadable, "файл не читается"},
    {Phrase::TextWhyDamaged, "файл повреждён"},
    {Phrase::TextWhyConverterMissing, "нет программы для его формата"},
    {Phrase::TextWhyTimedOut, "он читался слишком долго"},
    {Phrase::TextWhyEncodingUnknown, "кодировка не определена, текст может быть искажён"},
    {Phrase::TextWhyCancelled, "чтение прервано"},
    {Phrase::TextWhyNoThread, "система не даёт программе запустить ещё один поток"},
    {Phrase::MarkPlace, "%1 из %2"},
};

// Tells whether row i of a table carries the key with value i, for the whole table up to `last`.
// Taking the array by reference lets N be deduced from the table itself, and constexpr lets the
// static_asserts below run it during compilation, so a wrong table stops the build rather than
// giving wrong texts to readers.
template <typename Row, typename Key, std::size_t N>
constexpr bool InKeyOrder(const Row (&rows)[N], Key last) {
    // Enum values count from 0, so a last value of 4 needs 5 rows. This catches a row missing from
    // the end or one too many, which the loop alone would not see: a short table can be in perfect
    // order.
    if (N != static_cast<std::size_t>(last) + 1)
        return false;
    // Comparing with the position finds swapped rows, gaps and duplicates alike. If the row for 3
    // stood twice, the second would be at position 4 and fail.
    for (std::size_t i = 0; i < N; ++i) {
        // The two row types name their key differently, `id` and `phrase`. The branch that is not
        // chosen must be discarded at compile time: with an ordinary `if` both would be compiled
        // for each row type, and one of them would name a field that the type does not have.
        if constexpr (std::is_same_v<Row, MessageRow>) {
            if (static_cast<std::size_t>(rows[i].id) != i)
                return false;
        } else {
            if (static_cast<std::size_t>(rows[i].phrase) != i)
                return false;
        }
    }
    return true;
}
// The lookups below index the tables without a range check and depend on this. kLastMessageId has
// to name the last value of the enum: if a value were added after it and neither it nor the table
// were changed, this check would still pass, and a lookup of the new value would read past the
// end.
static_assert(InKeyOrder(kMessages, kLastMessageId), "one row per message, in enum order");
// The same condition for the phrases, with kLastPhrase as the value to move when one is added at
// the end.
static_assert(InKeyOrder(kPhrases, kLastPhrase), "one row per phrase, in enum order");

// The wording with %1 ... %9 replaced by `arguments` and %L by `items`, one a line, each
// through `show` when it is given.
std::string Fill(std::string_view wording, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& items, ShowOutsideText show) {
    // Applies the caller's function to inserted text alone, never to the wording around it. With a
    // null `show` the text goes in unchanged.
    const auto shown = [show](const std::string& text) { return show ? show(text) : text; };
    std::string text;
    // Room for the wording only; the string grows by itself when the arguments are longer than
    // their marks.
    text.reserve(wording.size());
    // A single pass over the wording, with results going to a separate string, so inserted text is
    // never scanned for marks. A file named "a%2.doc" put in for %1 keeps its "%2" as it is,
    // whereas replacing the marks one after another in the same string would expand it.
    for (std::size_t i = 0; i < wording.size(); ++i) {
        const char c = wording[i];
        // A '%' at the very end has no next character; the zero matches neither kind of mark, so
        // the sign is copied as plain text.
        const char next = i + 1 < wording.size() ? wording[i + 1] : '\0';
        // One digit is read and no more: "%12" means the first argument followed by "2". "%0" is
        // not a mark and stays as written.
        if (c == '%' && next >= '1' && next <= '9') {
            // Marks count from 1 and the vector from 0, so '1' gives 0 and '9' gives 8.
            const auto index = static_cast<std::size_t>(next - '1');
            // A mark without an argument disappears, and the text around it stays. "%1: %2" with
            // the single argument "a.doc" becomes "a.doc: ", and with "a.doc" and "не читается" it
            // becomes "a.doc: не читается".
            if (index < arguments.size())
                text += shown(arguments[index]);
            // Steps over the digit, and the loop's own increment then passes to the character
            // after it. Without this the digit would be copied into the text. It is done for a
            // missing argument too.
            ++i;
        } else if (c == '%' && next == 'L') {
            for (std::size_t k = 0; k < items.size(); ++k) {
                // The line break goes between items, not after the last, so the text does not end
                // in an empty line. The items "a", "" and "b" give "a", a blank line and "b"; an
                // empty list gives nothing.
                if (k > 0)
                    text += '\n';
                text += shown(items[k]);
            }
            // Skips the 'L', as the digit is skipped above.
            ++i;
        } else {
            // Works on bytes, which is sound for the Cyrillic wordings: in UTF-8 each byte of a
            // multi-byte character is above 127 and cannot be mistaken for '%', a digit or 'L'. A
            // '%' that starts no mark is copied as well.
            text += c;
        }
    }
    return text;
}

}  // namespace

// The raw wording, with its marks still in it. The view points to a string literal, so it stays
// valid for the whole run of the program. `id` must be one of the enumerators: the value is the
// index, and it is not checked here.
std::string_view WordingOf(MessageId id) {
    return kMessages[static_cast<std::size_t>(id)].wording;
}

// The same lookup in the other table, chosen by the argument's type; `phrase` is an unchecked
// index as well.
std::string_view WordingOf(Phrase phrase) {
    return kPhrases[static_cast<std::size_t>(phrase)].wording;
}

// Depends on the message's id alone, so the arguments cannot change how a message looks.
MessageTone ToneOf(MessageId id) {
    return kMessages[static_cast<std::size_t>(id)].tone;
}

// Can be asked for before or without building the text, as it needs only the id.
MessageAnswers AnswersOf(MessageId id) {
    return kMessages[static_cast<std::size_t>(id)].answers;
}

// The details are not part of the result, so a caller that wants to show or log them must take
// them from the message itself. `show` runs on each argument and item, including those that were
// made by PhraseText, since they can contain paths or names from outside.
std::string MessageText(const Message& message, ShowOutsideText show) {
    return Fill(WordingOf(message.id), message.arguments, message.items, show);
}

// Puts the arguments in as they are. A phrase that becomes an argument or an item of a message
// passes through `show` later, in MessageText, so applying it here as well would treat the text
// twice. A caller that displays a phrase directly must take care of outside text in the arguments
// itself.
std::string PhraseText(Phrase phrase, const std::vector<std::string>& arguments) {
    return Fill(WordingOf(phrase), arguments, {}, nullptr);
}

}  // namespace nemra
