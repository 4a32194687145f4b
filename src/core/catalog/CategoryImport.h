#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalog/Category.h"

namespace nemra {

// The largest category file read: a full table (as many categories as a catalog file holds,
// 32767), every line as long as a line can be (4095 characters) and ended by CR LF.
constexpr std::size_t kCategoryFileLimit = std::size_t{32767} * (4095 + 2);

// The outcome of reading a category file: the new table, or the first line that does not
// start with a number (converted to code page 1251), in which case the table is to be kept.
struct CategoryImport {
    bool accepted = false;
    CategoryTable table;
    std::string suspiciousLine;
    // The file's full path (native), which the message about a suspicious line names;
    // set by LoadCategoryFile.
    std::string path;
};

// Reads the bytes of a category file (code page 866, DOS text): CR LF ends a line, Ctrl+Z ends
// the file, at most 4095 characters make a line (the rest is the next one). Trailing blanks and
// line ends are trimmed; empty lines and lines whose first character is ";" are skipped; every
// other line must start, after blanks, with a decimal number, which is its complex number
// (saturated at the largest 32-bit value), and the whole line is its text.
CategoryImport ReadCategoryFile(std::string_view bytes);

// The same for the regular file at `path` (native), at most kCategoryFileLimit bytes. Throws
// FileError when it cannot be read, is not a regular file, is larger or does not fit in memory.
CategoryImport LoadCategoryFile(const std::string& path);

}  // namespace nemra
