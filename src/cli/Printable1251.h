#pragma once

#include <cstddef>
#include <string_view>

namespace nemra::cli {

// The most bytes PutPrintable1251 writes for one byte of catalog text.
constexpr std::size_t kPrintable1251Max = 8;

// Writes catalog text (code page 1251) as the CLI prints it, the bytes of Printable1251, at
// `out`, and returns the end of what it wrote. Each byte stands for one character that is
// printed on its own, so a table per byte does it; `out` must have room for
// kPrintable1251Max bytes per byte of `cp1251` (bytes past the returned end may be written).
char* PutPrintable1251(char* out, std::string_view cp1251);

}  // namespace nemra::cli
