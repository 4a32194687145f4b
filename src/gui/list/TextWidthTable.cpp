#include "list/TextWidthTable.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "framework/CatalogText.h"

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
    std::int64_t width = 0;
    for (char c : text)
        width += m_advance[static_cast<unsigned char>(c)];
    return static_cast<int>((width + 63) / 64);
}

}  // namespace nemra
