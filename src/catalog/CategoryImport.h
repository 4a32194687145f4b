#pragma once

#include <string>
#include <string_view>

#include "catalog/Category.h"

namespace nemra {

// The outcome of reading a category file: the new table, or the first line that does not
// start with a number (converted to code page 1251), in which case the table is to be kept.
struct CategoryImport {
    bool accepted = false;
    CategoryTable table;
    std::string suspiciousLine;
};

// Reads the bytes of a category file (code page 866, DOS text): CR LF ends a line, Ctrl+Z ends
// the file, at most 4095 characters make a line (the rest is the next one). Trailing blanks and
// line ends are trimmed; empty lines and lines whose first character is ";" are skipped; every
// other line must start, after blanks, with a decimal number, which is its complex number
// (saturated at the largest 32-bit value), and the whole line is its text.
CategoryImport ReadCategoryFile(std::string_view bytes);

// The same for the file at `path` (native). Throws FileError when it cannot be read.
CategoryImport LoadCategoryFile(const std::string& path);

}  // namespace nemra
