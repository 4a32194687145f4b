#include "list/TextWidthTable.h"

#include <QFontMetrics>
#include <algorithm>

#include "framework/CatalogText.h"

namespace nemra {

TextWidthTable::TextWidthTable(const QFontMetrics& metrics) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // A row shows a line break as one blank; other controls take no room.
        const char shown = c == '\n' ? ' ' : c;
        m_advance[static_cast<std::size_t>(b)] =
            (b < 32 && c != '\n')
                ? 0
                : metrics.horizontalAdvance(FromCatalogText(std::string_view(&shown, 1)));
    }
}

int TextWidthTable::Width(std::string_view text) const {
    int width = 0;
    for (char c : text)
        width += m_advance[static_cast<unsigned char>(c)];
    return width;
}

}  // namespace nemra
