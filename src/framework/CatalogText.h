#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one border between catalog text (code page 1251 bytes) and the window's text.
namespace nemra {

QString FromCatalogText(std::string_view text);
// Characters that code page 1251 cannot hold become "?".
std::string ToCatalogText(const QString& text);

}  // namespace nemra
