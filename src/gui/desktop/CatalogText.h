#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "present/Message.h"

// The one border between catalog text (code page 1251 bytes) and the window's text.
namespace nemra {

QString FromCatalogText(std::string_view text);
// Characters that code page 1251 cannot hold become "?".
std::string ToCatalogText(const QString& text);

// A text shown on one line (a row, a tree item, a path field): every control character, which
// names read from disk may hold, shown as its visible picture (ESC as "␛", a line break as "␊")
// so that it neither breaks the line nor acts on the terminal or the layout.
QString PlainLine(QString text);
// Outside text (UTF-8) inside one of core's messages, so shown.
std::string ShownOutsideText(std::string_view utf8);
// A catalog name (code page 1251) so shown.
QString ShownName(std::string_view name);
// A label of core's table, which the web reader shows as well: one text for both fronts.
QString PhraseLabel(Phrase phrase);
// A description on one line: its line breaks as blanks, other control characters as above.
QString ShownDescription(std::string_view description);

}  // namespace nemra
