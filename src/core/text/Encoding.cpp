/*
 * Converts text between Unicode and single-byte code pages through tables that are filled from
 * iconv on first use and then only read. Going to UTF-8 is an array lookup per byte, coming back
 * is a map lookup per decoded character, and the two code pages are joined directly by
 * byte-to-byte tables built from the same page objects. The remaining functions clean, escape or
 * re-encode Unicode text without any code page. All walks over UTF-8 rely on DecodeUtf8 to move
 * the index forward.
 */
#include "text/Encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <unordered_map>

#include "text/Utf8.h"

namespace nemra {

bool SingleByteToUnicode(const char* iconvName, std::array<char32_t, 256>& table) {
    // Filled before iconv is opened, so a failed open leaves the whole table undefined, and a byte
    // skipped in the loop stays so.
    table.fill(kNoCodePoint);
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (std::size_t b = 0; b < table.size(); ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // Returns the converter to its initial state, so that nothing left from one byte affects
        // the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // The flush gives out a character that a combining code page (1258) holds back.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) ||
            iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
            continue;
        // Assembled by shifts from the little-endian bytes, so the result does not depend on the
        // machine's byte order.
        table[b] = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                   static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
    }
    iconv_close(cd);
    return true;
}

namespace {

// A single-byte code page as a table, built once from iconv, so that conversions are plain
// lookups and never depend on the locale.
class SingleByteCodePage {
public:
    // Throws when iconv lacks the page. The objects are function-local statics, so after a throw
    // the next call tries to build the page again.
    explicit SingleByteCodePage(const char* iconvName) {
        if (!SingleByteToUnicode(iconvName, m_toUnicode))
            throw std::runtime_error(std::string("iconv cannot convert from ") + iconvName);
        for (int b = 0; b < 256; ++b) {
            // emplace keeps an existing entry: if two bytes stood for one character, the lower
            // byte would be the one written back.
            if (m_toUnicode[b] != kNoCodePoint)
                m_fromUnicode.emplace(m_toUnicode[b], static_cast<unsigned char>(b));
        }
    }

    char32_t ToUnicode(unsigned char b) const { return m_toUnicode[b]; }

    // ASCII is answered without the map, which assumes a page that agrees with ASCII below 0x80.
    // On failure `out` is left unchanged.
    bool FromUnicode(char32_t cp, unsigned char& out) const {
        if (cp < 0x80) {
            out = static_cast<unsigned char>(cp);
            return true;
        }
        const auto it = m_fromUnicode.find(cp);
        if (it == m_fromUnicode.end())
            return false;
        out = it->second;
        return true;
    }

private:
    std::array<char32_t, 256> m_toUnicode{};
    std::unordered_map<char32_t, unsigned char> m_fromUnicode;
};

const SingleByteCodePage& Cp1251() {
    static const SingleByteCodePage page("CP1251");
    return page;
}

const SingleByteCodePage& Cp866() {
    static const SingleByteCodePage page("CP866");
    return page;
}

std::string ToUtf8(const SingleByteCodePage& page, std::string_view text) {
    std::string out;
    // An estimate only: a character such as € takes three bytes, and the string then grows.
    out.reserve(text.size() * 2);
    for (char ch : text) {
        const char32_t cp = page.ToUnicode(static_cast<unsigned char>(ch));
        AppendUtf8(out, cp == kNoCodePoint ? U'?' : cp);
    }
    return out;
}

// One output byte is written for each decoded character, so the result may be shorter than the
// input. A "?" already in the text converts as itself and does not clear `exact`.
std::string FromUtf8(const SingleByteCodePage& page, std::string_view text, bool* exact) {
    std::string out;
    out.reserve(text.size());
    bool ok = true;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        unsigned char b = '?';
        if (cp == kNoCodePoint || !page.FromUnicode(cp, b)) {
            ok = false;
            b = '?';
        }
        out += static_cast<char>(b);
    }
    if (exact)
        *exact = ok;
    return out;
}

// A byte-to-byte table between two single-byte code pages; `exact` false for a byte that the
// target cannot hold (it maps to '?').
struct RecodeTable {
    std::array<unsigned char, 256> to{};
    std::array<bool, 256> exact{};

    // Goes through Unicode once for each byte. From 866 to 1251, 0x80 (А, U+0410) becomes 0xC0,
    // while 0xB0 (░) has no counterpart and becomes "?".
    RecodeTable(const SingleByteCodePage& from, const SingleByteCodePage& target) {
        for (int i = 0; i < 256; ++i) {
            const char32_t cp = from.ToUnicode(static_cast<unsigned char>(i));
            unsigned char b = '?';
            exact[i] = cp != kNoCodePoint && target.FromUnicode(cp, b);
            to[i] = exact[i] ? b : static_cast<unsigned char>('?');
        }
    }
};

// Each byte gives exactly one byte, so length and positions are kept. Empty text counts as exact.
std::string Recode(const RecodeTable& table, std::string_view text, bool* exact) {
    std::string out(text.size(), '\0');
    bool ok = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(table.to[c]);
        ok = ok && table.exact[c];
    }
    if (exact)
        *exact = ok;
    return out;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view text) {
    return ToUtf8(Cp1251(), text);
}
std::string Utf8ToCp1251(std::string_view text, bool* exact) {
    return FromUtf8(Cp1251(), text, exact);
}
std::string Cp866ToCp1251(std::string_view text, bool* exact) {
    // Built on the first call, which also builds both code pages if they are not there yet.
    static const RecodeTable table(Cp866(), Cp1251());
    return Recode(table, text, exact);
}
std::string Cp1251ToCp866(std::string_view text, bool* exact) {
    static const RecodeTable table(Cp1251(), Cp866());
    return Recode(table, text, exact);
}
std::string Cp866ToUtf8(std::string_view text) {
    return ToUtf8(Cp866(), text);
}
std::string Utf8ToCp866(std::string_view text, bool* exact) {
    return FromUtf8(Cp866(), text, exact);
}

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        if (DecodeUtf8(text, i) == kNoCodePoint) {
            out += '?';
        } else {
            // Copies the original bytes of the character instead of encoding it again.
            out.append(text, start, i - start);
        }
    }
    return out;
}

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Two digits are enough because each value passed is a single byte or a code point up to
    // U+009F.
    auto escape = [](std::string& out, const char* prefix, unsigned value) {
        out += prefix;
        out += kHex[(value >> 4) & 0xF];
        out += kHex[value & 0xF];
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t cp = DecodeUtf8(text, i);
        // Must be tested before the last branch: kNoCodePoint is larger than all the limits below,
        // so a bad byte would otherwise be copied unchanged.
        if (cp == kNoCodePoint) {
            escape(out, "\\x", static_cast<unsigned char>(text[start]));
        } else if (cp == U'\t') {
            out += "\\t";
        } else if (cp == U'\n') {
            out += "\\n";
        } else if (cp == U'\r') {
            out += "\\r";
        } else if (cp < 0x20 || cp == 0x7F) {
            escape(out, "\\x", static_cast<unsigned>(cp));
        } else if (cp >= 0x80 && cp <= 0x9F) {
            escape(out, "\\u00", static_cast<unsigned>(cp));
        } else {
            out.append(text, start, i - start);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t u = units[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the very
        // end falls through to "?".
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The low unit is then skipped, or it would add a "?" of its own.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out += '?';
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace nemra
