#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

// The text an extractor gives, held to a bound. Characters come in as code points or UTF-8;
// what is kept is valid UTF-8 without control characters but "\n" and "\t", never more than
// the bound and never a character cut in two. Once a character did not fit, the sink is full:
// everything after is dropped and the text counts as cut off.
class TextSink {
public:
    explicit TextSink(std::size_t maxBytes) : m_maxBytes(maxBytes) {}

    void Append(char32_t codePoint);
    // UTF-8 from a library or a converter; a byte that does not begin a well-formed sequence
    // is dropped.
    void AppendUtf8(std::string_view text);
    // A piece of UTF-8 that comes in pieces, as from a pipe: a character cut off at the end of
    // one piece is completed by the next.
    void AppendUtf8Piece(std::string_view piece);

    // The extractor stopped before the end of its input because a bound of its own was
    // reached; `reason` says which ("read stopped after N bytes").
    void MarkCutOff(std::string reason = {});
    // The text is cut off: a character did not fit, or the input was not read to its end.
    bool Full() const { return m_full; }
    // Why the text is cut off, when an extractor said so; empty when the text bound did it.
    const std::string& CutReason() const { return m_cutReason; }
    // How many more bytes of text fit.
    std::size_t Room() const { return m_maxBytes - m_text.size(); }

    const std::string& Text() const { return m_text; }
    std::string Take() { return std::move(m_text); }

private:
    std::size_t m_maxBytes;
    std::string m_text;
    std::string m_carry;  // the start of a character cut off at the end of a piece
    std::string m_cutReason;
    bool m_full = false;
};

}  // namespace nemra
