#include "list/TextWidthTable.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "desktop/CatalogText.h"

namespace nemra {

TextWidthTable::TextWidthTable(const QFontMetrics& metrics) {
    const QFontMetricsF exact(metrics);
    double widest = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // A row shows a line break as one blank ("\r\n" too: its "\r" takes no room) and
        // other control characters as their pictures.
        const char shown = c == '\n' ? ' ' : c;
        const double advance =
            c == '\r' ? 0 : exact.horizontalAdvance(ShownName(std::string_view(&shown, 1)));
        m_advance[static_cast<std::size_t>(b)] = static_cast<std::int64_t>(std::ceil(advance * 64));
        widest = std::max(widest, advance);
    }
    m_maxAdvance = static_cast<int>(std::ceil(widest));
}

int TextWidthTable::Width(std::string_view text) const {
    // Four sums at once: one table look-up per byte is the whole cost, and a single sum would
    // make each wait for the one before.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::int64_t sums[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        sums[0] += m_advance[bytes[i]];
        sums[1] += m_advance[bytes[i + 1]];
        sums[2] += m_advance[bytes[i + 2]];
        sums[3] += m_advance[bytes[i + 3]];
    }
    for (; i < size; ++i)
        sums[0] += m_advance[bytes[i]];
    const std::int64_t width = sums[0] + sums[1] + sums[2] + sums[3];
    return static_cast<int>((width + 63) / 64);
}

}  // namespace nemra
