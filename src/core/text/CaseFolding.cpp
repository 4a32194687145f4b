/*
 * Folds letter case through two 256-entry tables computed at compile time: one gives lower case,
 * the other starts from it and also joins ё to е. The byte functions, the in-place loops and
 * CompareNoCase are plain lookups in them, so nothing has to be set up before a call.
 * ToSearchFoldedUtf8 rests on the search table too: its first call turns the folds above ASCII
 * into a table by code point, using the converters of text/Encoding.h. CompareNames uses neither
 * table.
 */
#include "text/CaseFolding.h"

#include <array>
#include <cstring>

#include "text/Encoding.h"
#include "text/Utf8.h"

namespace nemra {
namespace {

// Every byte starts as itself, so whatever the later steps leave alone, such as digits and
// punctuation, folds to itself.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<unsigned char>(i);
    // In both runs the small letter lies 32 above its capital: 0x41 (A) gives 0x61, 0xC0 (А) gives
    // 0xE0.
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c)
        t[c] = static_cast<unsigned char>(c + 32);
    // The remaining capitals of the code page, each with its small letter.
    constexpr unsigned char pairs[][2] = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
        {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
        {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (const auto& p : pairs)
        t[p[0]] = p[1];
    return t;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

constexpr std::array<unsigned char, 256> MakeSearchFoldTable() {
    std::array<unsigned char, 256> t = MakeLowerTable();
    // Both need an entry: a fold is a single lookup, so 0xA8 sent to 0xB8 would stop there and not
    // reach 0xE5.
    t[0xA8] = 0xE5;  // Ё
    t[0xB8] = 0xE5;  // ё
    return t;
}

constexpr std::array<unsigned char, 256> kSearchFold = MakeSearchFoldTable();

}  // namespace

const std::array<unsigned char, 256>& LowerCp1251Table() {
    return kLower;
}

unsigned char LowerCp1251(unsigned char c) {
    return kLower[c];
}

// The index goes through unsigned char because a plain char may be signed, and bytes from 0x80 up
// would then index before the table.
void ToLowerCp1251InPlace(std::string& text) {
    for (char& ch : text)
        ch = static_cast<char>(kLower[static_cast<unsigned char>(ch)]);
}

std::string ToLowerCp1251(std::string_view text) {
    std::string out(text);
    ToLowerCp1251InPlace(out);
    return out;
}

unsigned char SearchFoldCp1251(unsigned char c) {
    return kSearchFold[c];
}

const std::array<unsigned char, 256>& SearchFoldCp1251Table() {
    return kSearchFold;
}

void ToSearchFoldedCp1251InPlace(std::string& text) {
    for (char& ch : text)
        ch = static_cast<char>(kSearchFold[static_cast<unsigned char>(ch)]);
}

std::string ToSearchFoldedCp1251(std::string_view text) {
    std::string out(text);
    ToSearchFoldedCp1251InPlace(out);
    return out;
}

// The first differing pair of folded bytes decides; if the common part is equal, the shorter text
// comes first, so "AB" against "abc" gives -1.
int CompareNoCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = kLower[static_cast<unsigned char>(a[i])];
        const int cb = kLower[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    // The length test must come first: with a longer suffix the subtraction would wrap around and
    // substr would throw.
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

int CompareNames(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    // An empty view may hold a null pointer, which memcmp must not be given even for zero bytes.
    if (n != 0) {
        // memcmp compares as unsigned char, which is exactly the name order.
        const int r = std::memcmp(a.data(), b.data(), n);
        if (r != 0)
            return r;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

// What the two-byte characters of UTF-8 fold to, by code point (0 where they stay): the
// letters of code page 1251 above ASCII are all two bytes long, and so are their folds.
struct TwoByteFolds {
    // 0x800 entries cover every code point that UTF-8 writes in two bytes or fewer.
    std::array<char16_t, 0x800> to{};
    TwoByteFolds() {
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const unsigned char folded = SearchFoldCp1251(static_cast<unsigned char>(b));
            if (folded == b)
                continue;
            const std::string from = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
            const std::string into = Cp1251ToUtf8(std::string(1, static_cast<char>(folded)));
            std::size_t i = 0;
            std::size_t j = 0;
            const char32_t cp = DecodeUtf8(from, i);
            const char32_t fcp = DecodeUtf8(into, j);
            // The length test also keeps the index within the table. For byte 0xA8 it stores
            // U+0435 at U+0401.
            if (from.size() == 2 && into.size() == 2)
                to[cp] = static_cast<char16_t>(fcp);
        }
    }
};

}  // namespace

std::string ToSearchFoldedUtf8(std::string_view text) {
    static const TwoByteFolds kFolds;
    const std::array<unsigned char, 256>& ascii = SearchFoldCp1251Table();
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b < 0x80) {
            out[i] = static_cast<char>(ascii[b]);
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8(text, i);
        // Testing the length first keeps longer characters from indexing past the table.
        if (i - start == 2 && kFolds.to[cp] != 0) {
            const char16_t f = kFolds.to[cp];
            // Writes the fold as two bytes over the old two: U+0435 becomes 0xD0 0xB5.
            out[start] = static_cast<char>(0xC0 | (f >> 6));
            out[start + 1] = static_cast<char>(0x80 | (f & 0x3F));
        }
    }
    return out;
}

}  // namespace nemra
