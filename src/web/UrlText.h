#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of addresses: percent-encoding of names and the decoding of what a client sent.
namespace nemra::web {

// `text` with every "%HH" decoded, and "+" as a blank when `plusIsSpace` (query values, as
// forms send them). Nothing when an escape is not two hex digits or the result holds a NUL.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsUtf8(std::string_view text);

// One name of a catalog path, ready to stand between two "/" of an address: every byte but
// the unreserved ASCII letters, digits and "-._~" is percent-encoded, so a "/" inside a name
// stays part of the name.
std::string PercentEncodeName(std::string_view utf8);

}  // namespace nemra::web
