#pragma once

#include <string>
#include <string_view>

namespace nemra {

// The text of a laid-out page (a PDF's) with the words that were broken at the ends of lines
// made whole again: "дистри-\nбутив" becomes "дистрибутив". A hyphen (or a soft hyphen) that
// ends a line, after a word of at least two letters, is taken out together with the line break
// and the blanks that start the next line when that line goes on in a small letter of the
// same script, neither part holds a digit, and the document does not write the two parts with
// a hyphen elsewhere unless it also writes them as one word. So "apt-\nget" stays as written
// in a text that says "apt-get" elsewhere, as do "WFX-\nплагины", "x-\nterminal" and
// "MD5-\nсумма", while a word hyphenated at the margin is joined. Text is UTF-8.
std::string JoinLineEndHyphens(std::string_view text);

}  // namespace nemra
