#pragma once

#include <string>

#include "list/TokenKind.h"

namespace nemra {

// One token of a query: the word or phrase for TOKEN_WORD, empty text for every other kind.
struct Token {
    TokenKind kind = TOKEN_END;
    std::string text;

    bool operator==(const Token& other) const { return kind == other.kind && text == other.text; }
};

}  // namespace nemra
