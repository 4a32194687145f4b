#include "index/extract/TextSink.h"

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
    for (std::size_t i = 0; i < s.size() && !m_full;) {
        const char32_t c = DecodeUtf8(s, i);
        if (c != kNoCodePoint)
            Append(c);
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
