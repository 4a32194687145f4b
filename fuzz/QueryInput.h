#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "list/SearchQuery.h"
#include "text/CaseFolding.h"

namespace nemra {

// The input of a query fuzz target: the first byte gives the query's length (modulo what is
// left), the query follows, and the rest is the text it is tried on.
struct QueryInput {
    std::string_view query;
    std::string_view text;
};

inline std::optional<QueryInput> SplitQueryInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return std::nullopt;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t queryLength = data[0] % (input.size() + 1);
    return QueryInput{input.substr(0, queryLength), input.substr(queryLength)};
}

// The query's bytes taken as a postfix of any token kinds, as no parser would make it: what
// evaluation must withstand as well.
inline SearchQuery ArbitraryPostfix(std::string_view rawQuery) {
    SearchQuery arbitrary;
    for (std::size_t i = 0; i < rawQuery.size(); ++i) {
        const int kind = static_cast<unsigned char>(rawQuery[i]) % 9 - 1;
        Token token{static_cast<TokenKind>(kind), {}};
        if (token.kind == TOKEN_WORD && i + 1 < rawQuery.size())
            token.text = ToLowerCp1251(rawQuery.substr(i + 1, 3));
        arbitrary.postfix.push_back(std::move(token));
    }
    return arbitrary;
}

}  // namespace nemra
