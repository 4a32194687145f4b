#pragma once

#include <string>
#include <string_view>

namespace nemra {

// What the search commands say when nothing matched (code page 1251).
//
// The hint: when `text` is made only of digits and "-" and has a "-" after its first
// character, the user probably typed a document number with a year ("01-85"), so the message
// suggests the text before the last "-". Returns the empty string when there is no hint.
std::string NoMatchHint(std::string_view text);

// "Нет документов, соответствующих запросу." and, when there is a hint,
// "\nПопробуйте поискать\n" followed by it. Shown with an OK button and no icon. `text` is
// the trimmed search text (as typed for the search, lower-cased for the next-name command).
std::string NoMatchMessage(std::string_view text);

}  // namespace nemra
