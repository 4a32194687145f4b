/*
 * Puts together the Russian wording shown to readers, as UTF-8 strings. Catalog descriptions and
 * the messages of the list code are in code page 1251 and pass through Cp1251ToUtf8 on the way
 * out, while document names arrive in UTF-8 and are inserted as they are. The functions keep no
 * state between calls, apart from one label table that is built once and handed out by reference.
 */
#include "web/ReaderTexts.h"

#include "list/CatalogSearch.h"
#include "list/NoMatchMessage.h"
#include "list/SearchText.h"
#include "text/Encoding.h"

namespace nemra::web {
namespace {

// Cutting at '\n' leaves the '\r' of a CRLF line end on the piece, so it is stripped here with
// trailing blanks. The result still points into the caller's text.
std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string WithName(std::string_view lead, std::string_view name, std::string_view reason) {
    std::string text(lead);
    text += '\n';
    text += name;
    text += "\n\n";
    text += reason;
    return text;
}

}  // namespace

// A description "A\r\nB \r\nC" gives "A - B": later lines are ignored. With "A" alone, or a blank
// second line, the default name takes the second place.
std::string CatalogCaption(const Catalog& catalog) {
    const std::string_view text = catalog.Description();
    if (text.empty())
        return "Очередной выпуск - Сметрис";
    const std::size_t first = text.find('\n');
    std::string caption = Cp1251ToUtf8(TrimRight(text.substr(0, first)));
    std::string_view second;
    // Without this check npos + 1 would wrap to 0, and a one-line description would appear twice
    // in the caption.
    if (first != std::string_view::npos) {
        const std::string_view rest = text.substr(first + 1);
        second = TrimRight(rest.substr(0, rest.find('\n')));
    }
    caption += " - ";
    caption += second.empty() ? std::string("Сметрис") : Cp1251ToUtf8(second);
    return caption;
}

std::string RootItemText(const std::string& libraryDirectory) {
    const std::size_t slash = libraryDirectory.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == libraryDirectory.size())
        return libraryDirectory.empty() ? std::string("/") : libraryDirectory;
    // "/srv/books" gives "books".
    return libraryDirectory.substr(slash + 1);
}

// The description column's own label stands in for a folder without a description.
std::string FolderListTitle(const CatalogFolder& folder) {
    return folder.Description().empty() ? Labels().description : Cp1251ToUtf8(folder.Description());
}

std::string ComplexListTitle(int number) {
    return "Комплекс " + std::to_string(number);
}

std::string FoundLine(std::size_t found, std::size_t examined) {
    return Cp1251ToUtf8(FoundTitle(found, examined));
}

std::string TooShortText() {
    return Cp1251ToUtf8(SearchTextTooShortMessage());
}

// The search text must still be in code page 1251, because the finished message is converted as a
// whole; UTF-8 passed in here would come out garbled.
std::string NoMatchText(std::string_view searchText1251) {
    return Cp1251ToUtf8(NoMatchMessage(searchText1251));
}

std::string MissingDocumentText(std::string_view name) {
    return WithName("Не удаётся открыть файл", name, "Этого файла нет на диске.");
}

std::string ArchiveFailedText(std::string_view name) {
    return WithName("Не удаётся открыть файл", name, "Архив не удаётся распаковать.");
}

std::string ArchiveWithoutDocumentText(std::string_view name) {
    return WithName("Не удаётся открыть файл", name, "В архиве нет документов.");
}

std::string ArchiveListTitle(std::string_view name) {
    return "Документы архива " + std::string(name);
}

std::string ServerBusyText() {
    return "Сервер сейчас распаковывает другие архивы. Попробуйте ещё раз через минуту.";
}

std::string NoIndexText() {
    return "Для этого каталога нет индекса текстов документов.";
}

std::string IndexFailedText() {
    return "Индекс текстов документов сейчас не читается. Попробуйте ещё раз позже.";
}

std::string RefusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::NotFound:
            return "Такой страницы здесь нет.";
        case Refusal::BadAddress:
            return "Адрес записан неверно.";
        case Refusal::TooLong:
            return "Адрес или запрос слишком длинный.";
        // The numbers come from the limit constants themselves, so the wording follows when they
        // change.
        case Refusal::TooComplex:
            return "Запрос слишком сложный: не больше " + std::to_string(kMaxSearchWords) +
                   " слов и " + std::to_string(kMaxSearchDepth) + " вложенных скобок.";
        case Refusal::BadMethod:
            return "Каталог здесь можно только читать.";
    }
    // Reached only by a value outside the enumerators handled above.
    return {};
}

std::string NotInCatalogText() {
    return "Такого каталога или файла в каталоге нет.";
}

std::string InternalErrorText() {
    return "Ошибка сервера.";
}

// A status without its own case, such as 500, gets the general heading.
std::string StatusHeading(int status) {
    switch (status) {
        case 400:
            return "Неверный запрос";
        case 404:
            return "Не найдено";
        case 405:
            return "Недопустимый запрос";
        case 414:
            return "Слишком длинный адрес";
        case 416:
            return "Неверный диапазон";
        case 503:
            return "Сервер занят";
        default:
            return "Ошибка";
    }
}

const PageLabels& Labels() {
    // Filled by position, so the order must follow the fields of PageLabels. All are strings, and
    // a swapped pair would compile unnoticed.
    static const PageLabels labels{
        "Комплексы документов", "В текстах документов", "Поиск",    "Найти далее",
        "Найти - Shift-F7",     "Совместить",           "Описание", "Текст документа",
        "Поиск по каталогу",
    };
    return labels;
}

}  // namespace nemra::web
