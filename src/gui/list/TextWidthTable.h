#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class QFontMetrics;

namespace nemra {

// Text widths of catalog text (code page 1251, one byte per character) in one font, summed
// from the advance of each character: one table look-up per byte, so measuring every cell of
// a large list stays cheap. The advances are kept in 1/64 pixel, rounded up, so a long text
// does not come out narrower than it is drawn (and integers add faster than fractions);
// kerning is not applied, which changes a width by a pixel or two.
class TextWidthTable {
public:
    explicit TextWidthTable(const QFontMetrics& metrics);

    int Width(std::string_view text) const;
    // The advance of the widest character, rounded up: no text is wider than its length
    // times this.
    int MaxAdvance() const { return m_maxAdvance; }

private:
    std::array<std::int64_t, 256> m_advance{};  // 1/64 pixel
    int m_maxAdvance = 0;
};

}  // namespace nemra
