#pragma once

#include <string>
#include <string_view>

#include "present/Message.h"

// What the search commands say (the catalog's search and the next-name command, over the
// catalog or the content index). Texts given are code page 1251, as typed.
namespace nemra {

// For a search text too short to search (CheckSearchText refused it).
Message SearchTextTooShortMessage();

// When nothing matched `text`, the trimmed search text (as typed for the search, lower-cased
// for the next-name command). When the text is only digits and "-" with a "-" after its first
// character, the user probably typed a document number with a year ("01-85"): the message
// suggests the text before the last "-".
Message NoMatchMessage(std::string_view text);

// That suggestion: the empty string when there is none.
std::string NoMatchHint(std::string_view text);

}  // namespace nemra
