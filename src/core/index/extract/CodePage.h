#pragma once

#include <array>

#include "text/Encoding.h"

namespace nemra {

// A single-byte code page as a table of code points, by its Windows number (1251, 866, ...).
// Tables are built once from iconv and shared between threads.
class CodePage {
public:
    static constexpr char32_t kNoChar = kNoCodePoint;

    // The code page numbered `number`, or nullptr when it is not a single-byte code page that
    // the system's iconv knows: 437, 850, 866, 874, 1250 to 1258, 10000 (Mac Roman) and 20866
    // (KOI8-R).
    static const CodePage* ByNumber(int number);

    // The character of `byte`, or kNoChar where the code page leaves the byte undefined.
    char32_t ToUnicode(unsigned char byte) const { return m_table[byte]; }

private:
    explicit CodePage(const char* iconvName);

    std::array<char32_t, 256> m_table{};
};

}  // namespace nemra
