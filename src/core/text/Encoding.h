#pragma once

#include <array>
#include <string>
#include <string_view>

// Conversions at the border between catalog text (code page 1251), the file system and the
// user interface (UTF-8), and DOS text (code page 866).
//
// A character that the target cannot hold becomes "?", and so does a byte sequence that is
// not valid in the source; `exact`, when given, tells whether that ever happened.
namespace nemra {

// The code point of no character: what a code page table holds for a byte it leaves undefined.
constexpr char32_t kNoCodePoint = 0xFFFFFFFF;

// Fills `table` with the character of every byte of the single-byte code page that iconv calls
// `iconvName` (kNoCodePoint where the page leaves a byte undefined); false, with every entry
// kNoCodePoint, when iconv does not know the page. Build a table once: this asks iconv 256 times.
bool SingleByteToUnicode(const char* iconvName, std::array<char32_t, 256>& table);

std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text, bool* exact = nullptr);

std::string Cp866ToCp1251(std::string_view text, bool* exact = nullptr);
std::string Cp1251ToCp866(std::string_view text, bool* exact = nullptr);

std::string Cp866ToUtf8(std::string_view text);
std::string Utf8ToCp866(std::string_view text, bool* exact = nullptr);

// Valid UTF-8 is kept; every byte that does not begin a well-formed sequence becomes "?".
std::string SanitizeUtf8(std::string_view text);
// Text from outside (names on disk, catalog text, what the user typed) made safe to print on a
// terminal: valid UTF-8 only, nothing a terminal acts on. Control characters become visible
// escapes: "\t", "\n" and "\r" as written here, the other C0 controls and DEL as "\xHH", the
// C1 controls U+0080 to U+009F as "\u00HH"; a byte that does not begin a well-formed UTF-8
// sequence (overlong forms and surrogates included) becomes "\xHH". Everything else stays,
// a backslash included, so the result is for reading, not for parsing back.
std::string PrintableText(std::string_view text);
// UTF-16 code units to UTF-8; a unit that is not part of a proper pair becomes "?".
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace nemra
