/*
 * Decodes and encodes the percent escapes of addresses and checks text for UTF-8. Decoding works
 * on bytes alone, so a caller that needs valid text runs IsUtf8 on the result, not on the encoded
 * input.
 */
#include "web/UrlText.h"

#include "text/HexDigit.h"
#include "text/Utf8.h"

namespace nemra::web {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // The "%" and two digits need three bytes, so "%4" at the end is refused before
            // anything past it is read.
            if (text.size() - i < 3)
                return std::nullopt;
            const int high = HexDigitValue(static_cast<unsigned char>(text[i + 1]));
            const int low = HexDigitValue(static_cast<unsigned char>(text[i + 2]));
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter A. An escaped "+" ("%2B") stays a plus,
            // because only a literal one reaches the branch for blanks.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            c = ' ';
        }
        // Tested after decoding, so a raw NUL and "%00" are both refused.
        if (c == '\0')
            return std::nullopt;
        out += c;
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;  // the common case, without the call
        else if (DecodeUtf8(text, i) == kNoCodePoint)
            return false;
    }
    return true;
}

std::string PercentEncodeName(std::string_view utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    // Three bytes for each input byte is the most that can be needed; the unused tail is cut off
    // at the end.
    std::string out(utf8.size() * 3, '\0');
    char* at = out.data();
    for (const char ch : utf8) {
        // Made unsigned so that the shift gives an index from 0 to 15 for bytes above 127 too:
        // byte 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            *at++ = ch;
        } else {
            *at++ = '%';
            *at++ = kHex[c >> 4];
            *at++ = kHex[c & 15];
        }
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

}  // namespace nemra::web
