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

    // The extractor stopped before the end of its input (a bound of its own was reached).
    void MarkCutOff() { m_full = true; }
    // The text is cut off: a character did not fit, or the input was not read to its end.
    bool Full() const { return m_full; }
    // How many more bytes of text fit.
    std::size_t Room() const { return m_maxBytes - m_text.size(); }

    const std::string& Text() const { return m_text; }
    std::string Take() { return std::move(m_text); }

private:
    std::size_t m_maxBytes;
    std::string m_text;
    bool m_full = false;
};

}  // namespace nemra
