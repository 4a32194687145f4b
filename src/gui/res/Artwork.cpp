#include "res/Artwork.h"

#include <QBitmap>

#include "desktop/CommandIds.h"

namespace nemra {

QPixmap LoadBitmap(int id) {
    return QPixmap(QStringLiteral(":/res/bitmap%1.png").arg(id));
}

std::vector<QIcon> ImageStripIcons() {
    std::vector<QIcon> icons;
    const QPixmap strip = LoadBitmap(IDB_IMAGE_STRIP);
    if (strip.isNull())
        return icons;
    for (int x = 0; x + 16 <= strip.width(); x += 16) {
        QPixmap cell = strip.copy(x, 0, 16, 16);
        cell.setMask(cell.createMaskFromColor(Qt::white));
        icons.emplace_back(cell);
    }
    return icons;
}

const QIcon& StripIcon(const std::vector<QIcon>& strip, StripImage image) {
    static const QIcon none;
    const auto cell = static_cast<std::size_t>(image);
    return cell < strip.size() ? strip[cell] : none;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/res/nemra-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace nemra
