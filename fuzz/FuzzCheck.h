#pragma once

#include <cstdlib>
#include <string>

#include "text/Encoding.h"

namespace nemra {

// A property every fuzz target states: when it does not hold, stop with a crash, which
// libFuzzer reports together with the input.
inline void FuzzCheck(bool ok) {
    if (!ok)
        std::abort();
}

// What an extractor gives: valid UTF-8 with no control characters but "\n" and "\t".
inline bool IsCleanText(const std::string& text) {
    if (SanitizeUtf8(text) != text)
        return false;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace nemra
