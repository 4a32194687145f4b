#pragma once

#include <cstdint>

namespace nemra {

// The kinds of query token. The values are fixed: the parser compares them as numbers, and
// OR < AND < NOT < WORD is the binding strength of the operators.
enum TokenKind : std::int32_t {
    TOKEN_START = -1,  // start marker of the working list, never written
    TOKEN_END = 0,     // end of the text
    TOKEN_OPEN = 1,    // "("
    TOKEN_CLOSE = 2,   // ")"
    TOKEN_OR = 3,      // "|" or "||"
    TOKEN_AND = 4,     // "&" or "&&", or implied between neighbours
    TOKEN_NOT = 5,     // "-" or "!" where a token starts
    TOKEN_WORD = 6,    // a word or a quoted phrase
};

}  // namespace nemra
