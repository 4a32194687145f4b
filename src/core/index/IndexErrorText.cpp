/*
 * Turns the parts of an IndexError into the Russian sentence a reader sees. IndexErrorText is the
 * entry: it picks a sentence with Pattern and lets Fill put the path and the detail in. Two kinds
 * take another way: a query that is too large gets a sentence built from the query limits, and a
 * directory that could not be made gets its reason from SystemReasonText. Nothing here keeps
 * state, so the functions can be called in any order.
 */
#include "index/IndexErrorText.h"

#include <cerrno>
#include <system_error>

#include "index/TextQuery.h"

namespace nemra {
namespace {

using Kind = IndexError::Kind;

// "%1" becomes the quoted path, "%2" the detail.
std::string Fill(const char* pattern, const std::string& path, const std::string& detail) {
    // The pattern is walked once and inserted text is not scanned again, so a path that contains
    // "%2" appears literally.
    std::string text;
    for (const char* p = pattern; *p; ++p) {
        // Looking one character ahead stays within the string, since a final '%' is followed by
        // the terminating zero. A '%' before anything but 1 or 2 is copied as it is.
        if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
            // The sum binds tighter than the conditional, so the quotes go around the path only. A
            // pattern that wants the detail quoted has to carry the quotes itself, as the one for
            // StrangeEntry does.
            text += p[1] == '1' ? "«" + path + "»" : detail;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

// A pattern without "%2" drops the detail silently, so a kind whose detail matters to the reader
// needs the mark in its sentence. The path brings its own quotes from Fill and needs none here.
const char* Pattern(Kind kind) {
    switch (kind) {
        case Kind::NotADirectory:
            return "%1 — не индекс текстов: это не папка.";
        case Kind::EmptyDirectory:
            return "Папка индекса текстов %1 пуста: индекс ещё не построен.";
        case Kind::StubFile:
            return "%1 — не индекс текстов: в папке лежит файл-указатель %2, который может вести "
                   "к другой базе или к программе. Такой индекс не открывается.";
        case Kind::OtherBackend:
            return "%1 — не индекс текстов: в папке база другого формата (%2).";
        case Kind::StrangeEntry:
            return "%1 — не индекс текстов: «%2» в его папке — не обычный файл.";
        case Kind::NoDatabase:
            return "%1 — не индекс текстов: в папке нет базы индекса, но лежат другие файлы. "
                   "Они оставлены как есть.";
        case Kind::TooManyEntries:
            return "%1 — не индекс текстов: в папке больше %2 файлов.";
        case Kind::Foreign:
            return "В %1 лежит база Xapian другой программы (документов: %2). Индекс туда не "
                   "записывается, чтобы не стереть её: удалите или перенесите её сами.";
        case Kind::OtherFormat:
            return "Индекс текстов %1 построен по другим правилам, чем нужны для поиска сейчас: "
                   "постройте его заново.";
        case Kind::Damaged:
            return "Индекс текстов %1 повреждён или не читается: %2.";
        case Kind::OutOfMemory:
            return "Индекс текстов %1 не читается: ему не хватило памяти. Он повреждён или "
                   "слишком велик.";
        case Kind::Locked:
            return "Индекс текстов %1 сейчас записывает другое индексирование. Дождитесь его "
                   "конца.";
        case Kind::ReadOnlyPlace:
            return "Индекс текстов %1 нельзя записать: он на носителе только для чтения.";
        case Kind::NoPermission:
            return "Индекс текстов %1 нельзя записать: нет прав на запись.";
        case Kind::OtherOwner:
            return "Индекс текстов %1 нельзя записать: он принадлежит пользователю %2.";
        case Kind::CannotCreate:
            return "Не удалось создать папку индекса текстов %1: %2.";
        case Kind::WriteFailed:
            return "Не удалось записать индекс текстов %1: %2.";
        // IndexErrorText answers this kind before it asks for a pattern; the case is listed so
        // that the switch names every Kind.
        case Kind::QueryTooLarge:
            break;
    }
    return "";
}

}  // namespace

// Returns a fragment without a capital or a full stop, because it is set into the middle of the
// CannotCreate sentence, after the colon.
std::string SystemReasonText(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return "нет такой папки";
        case ENOTDIR:
            return "часть пути — не папка";
        case EACCES:
        case EPERM:
            return "нет прав";
        case EROFS:
            return "носитель только для чтения";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "исчерпана квота на диске";
        case EEXIST:
            return "такое имя уже занято";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case ELOOP:
            return "слишком много символических ссылок";
        case EIO:
            return "ошибка ввода-вывода";
        // An error not listed keeps its number beside the system's own message, so it can still be
        // identified.
        default:
            return "ошибка " + std::to_string(errorNumber) + " (" +
                   std::generic_category().message(errorNumber) + ")";
    }
}

std::string IndexErrorText(Kind kind, const std::string& path, const std::string& detail,
                           int errorNumber) {
    // The numbers come from the constants in TextQuery.h, so the sentence follows when a limit
    // changes. Path and detail are ignored here.
    if (kind == Kind::QueryTooLarge) {
        return "Слишком сложный запрос для поиска в текстах: в нём может быть не больше " +
               std::to_string(kMaxTextQueryTerms) + " слов и " +
               std::to_string(kMaxTextQueryDepth) + " уровней вложенности.";
    }
    // The reason comes from the error number alone, and a detail passed with this kind is not
    // shown. With EACCES, "%2" becomes "нет прав".
    if (kind == Kind::CannotCreate)
        return Fill(Pattern(kind), path, SystemReasonText(errorNumber));
    return Fill(Pattern(kind), path, detail);
}

}  // namespace nemra
