#pragma once

#include <array>
#include <string>
#include <string_view>

// Case folding and name order of catalog text (code page 1251 bytes).
//
// Every case-insensitive comparison in the program folds with the same fixed table, so the
// result never depends on the locales installed on the machine.
namespace nemra {

// The lower-case letter of one code page 1251 byte; every other byte is returned unchanged.
unsigned char LowerCp1251(unsigned char c);
// The same as a table indexed by the byte, for loops that fold long runs.
const std::array<unsigned char, 256>& LowerCp1251Table();

// The text with every byte lower-cased by LowerCp1251.
std::string ToLowerCp1251(std::string_view text);
void ToLowerCp1251InPlace(std::string& text);

// What a search compares a letter as: its lower case, and ё as е, since most people type е
// for both. Names are never compared this way: a file named with ё is not one named with е.
unsigned char SearchFoldCp1251(unsigned char c);
const std::array<unsigned char, 256>& SearchFoldCp1251Table();
std::string ToSearchFoldedCp1251(std::string_view text);
// UTF-8 text folded as SearchFoldCp1251 folds the letters code page 1251 has, every other
// character and every byte that is not UTF-8 left as it is. Each letter folds to one of the
// same length, so a byte of the result stands where it stood in `text`: what a search of the
// folded text finds lies at the same bytes of the text.
std::string ToSearchFoldedUtf8(std::string_view text);
void ToSearchFoldedCp1251InPlace(std::string& text);

// Case-insensitive comparison: <0, 0 or >0 as the folded texts compare byte by byte unsigned.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// The last characters of `text` equal `suffix` ignoring case.
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// Name order of folders and files: unsigned bytes, case-sensitive, shorter prefix first.
int CompareNames(std::string_view a, std::string_view b);
inline bool NameLess(std::string_view a, std::string_view b) {
    return CompareNames(a, b) < 0;
}

}  // namespace nemra
