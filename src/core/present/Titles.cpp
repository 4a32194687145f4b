/*
 * Composes titles and counter lines from catalog descriptions and table phrases. Descriptions are
 * converted from code page 1251 here, while phrases are already UTF-8 and are used directly.
 */
#include "present/Titles.h"

#include <algorithm>
#include <string_view>

#include "present/Message.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

std::string_view TrimRight(std::string_view text) {
    // Dropping "\r" as well makes "\r\n" line ends leave nothing behind; tabs stay.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

CatalogTitles TitlesOf(const Catalog& catalog) {
    const std::string_view text = catalog.Description();
    if (text.empty())
        return {PhraseText(Phrase::DefaultTitle), {}};
    const std::size_t first = text.find('\n');
    std::string_view second;
    if (first != std::string_view::npos) {
        const std::string_view rest = text.substr(first + 1);
        // Without another line end, find gives npos and substr takes the whole rest. "A\r\nB\r\nC"
        // gives "A" and "B", and the third line is ignored.
        second = rest.substr(0, rest.find('\n'));
    }
    return {Cp1251ToUtf8(TrimRight(text.substr(0, first))), Cp1251ToUtf8(TrimRight(second))};
}

std::string WindowCaption(const CatalogTitles& titles, std::string& applicationPart) {
    // Updated before the caption is built, so a new frame title shows at once and remains for
    // later catalogs without one.
    if (!titles.frameTitle.empty())
        applicationPart = titles.frameTitle;
    return titles.title + " - " + applicationPart;
}

std::string ProgramTitle() {
    return PhraseText(Phrase::ProgramTitle);
}

std::string ProgramName() {
    return PhraseText(Phrase::ProgramName);
}

std::string FolderListTitle(const CatalogFolder& folder) {
    if (folder.Description().empty())
        return EmptyListTitle();
    return Cp1251ToUtf8(folder.Description());
}

std::string ComplexListTitle(int number) {
    return PhraseText(Phrase::ComplexTitle, {std::to_string(number)});
}

std::string EmptyListTitle() {
    return PhraseText(Phrase::NoTitle);
}

std::string MarkPlaceLine(std::size_t current, std::size_t count) {
    // Also keeps count - 1 below from wrapping around at zero.
    if (count == 0)
        return {};
    // Clamps a position past the end to the last mark, then counts from 1: current 7 of 3 shows as
    // 3.
    return PhraseText(Phrase::MarkPlace,
                      {std::to_string(std::min(current, count - 1) + 1), std::to_string(count)});
}

std::string ResultLine(std::size_t found, std::size_t examined) {
    return PhraseText(Phrase::ResultLine, {std::to_string(found), std::to_string(examined)});
}

}  // namespace nemra
