#pragma once

#include <string>
#include <string_view>

// Conversions at the border between catalog text (code page 1251), the file system and the
// user interface (UTF-8), and DOS text (code page 866).
//
// A character that the target cannot hold becomes "?", and so does a byte sequence that is
// not valid in the source; `exact`, when given, tells whether that ever happened.
namespace nemra {

std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text, bool* exact = nullptr);

std::string Cp866ToCp1251(std::string_view text, bool* exact = nullptr);
std::string Cp1251ToCp866(std::string_view text, bool* exact = nullptr);

std::string Cp866ToUtf8(std::string_view text);
std::string Utf8ToCp866(std::string_view text, bool* exact = nullptr);

}  // namespace nemra
