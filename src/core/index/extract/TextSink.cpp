#include "index/extract/TextSink.h"

#include <algorithm>

#include "text/Utf8.h"

namespace nemra {
namespace {

// Characters that carry no text: controls (but tab and line feed), the byte order mark, the
// soft hyphen (a hint where a word may break, which must not break it in the index),
// surrogates and the noncharacters U+FFFE and U+FFFF.
bool Dropped(char32_t c) {
    if (c < 0x20)
        return c != U'\t' && c != U'\n';
    return (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0xFEFF || (c >= 0xD800 && c <= 0xDFFF) ||
           c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
}

std::size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

}  // namespace

void TextSink::Append(char32_t c) {
    if (m_full || Dropped(c))
        return;
    const std::size_t length = Utf8Length(c);
    if (m_maxBytes - m_text.size() < length) {
        m_full = true;
        return;
    }
    nemra::AppendUtf8(m_text, c);
}

void TextSink::AppendUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && !m_full) {
        // Printable ASCII and the two-byte characters that are kept (Cyrillic among them) are
        // most of any text: they go over in runs, as far as they fit. Anything else, and the
        // character that no longer fits, takes the way of one code point.
        const std::size_t limit = i + std::min(m_maxBytes - m_text.size(), s.size() - i);
        std::size_t j = i;
        while (j < limit) {
            const auto b = static_cast<unsigned char>(s[j]);
            if ((b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n') {
                ++j;
                continue;
            }
            if (b >= 0xC2 && b <= 0xDF && j + 1 < limit) {
                const auto next = static_cast<unsigned char>(s[j + 1]);
                // C2 80..9F are the C1 controls and C2 AD the soft hyphen, which are dropped.
                if ((next & 0xC0) == 0x80 && (b != 0xC2 || (next >= 0xA0 && next != 0xAD))) {
                    j += 2;
                    continue;
                }
            }
            break;
        }
        m_text.append(s, i, j - i);
        i = j;
        if (i < s.size()) {
            const char32_t c = DecodeUtf8(s, i);
            if (c != kNoCodePoint)
                Append(c);
        }
    }
}

void TextSink::AppendUtf8Piece(std::string_view piece) {
    if (!m_carry.empty()) {
        // The character the last piece cut off takes its continuation bytes from this one.
        std::size_t taken = 0;
        while (IncompleteUtf8Tail(m_carry) == m_carry.size() && taken < piece.size() &&
               (static_cast<unsigned char>(piece[taken]) & 0xC0) == 0x80)
            m_carry += piece[taken++];
        if (IncompleteUtf8Tail(m_carry) == m_carry.size() && taken == piece.size())
            return;           // still not whole: the next piece may complete it
        AppendUtf8(m_carry);  // whole, or broken off by a byte that continues nothing
        m_carry.clear();
        piece.remove_prefix(taken);
    }
    const std::size_t tail = IncompleteUtf8Tail(piece);
    AppendUtf8(piece.substr(0, piece.size() - tail));
    m_carry.assign(piece.substr(piece.size() - tail));
}

void TextSink::MarkCutOff(std::string reason) {
    m_full = true;
    if (m_cutReason.empty())
        m_cutReason = std::move(reason);
}

}  // namespace nemra
