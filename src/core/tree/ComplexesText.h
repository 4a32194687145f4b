#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogEntry.h"

// The complexes of an entry as the description dialog shows and reads them.
namespace nemra {

// Each number in signed decimal, in stored order, joined by ", "; empty for no complexes.
std::string FormatComplexes(ComplexView complexes);

// Reads a list of complex numbers as the maintainer types it: a number (white space and a
// sign allowed before it), then any one character as separator, then the next number, until
// the text ends or a number is 0 or missing; blanks and commas may follow. Each number keeps
// only its low 16 bits. Returns false when anything else is left over; `complexes` then holds
// what was read up to there.
bool ReadComplexes(std::string_view text, std::vector<ComplexId>& complexes);

}  // namespace nemra
