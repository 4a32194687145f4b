#include "res/Artwork.h"

#include <QBitmap>

namespace nemra {

QPixmap LoadPicture(Picture picture) {
    // The files keep the numbers the pictures have always had.
    int number = 0;
    switch (picture) {
        case Picture::ImageStrip:
            number = 130;
            break;
        case Picture::FindNext:
            number = 132;
            break;
        case Picture::Splash:
            number = 135;
            break;
        case Picture::Search:
            number = 137;
            break;
        case Picture::Combine:
            number = 140;
            break;
    }
    return QPixmap(QStringLiteral(":/res/bitmap%1.png").arg(number));
}

std::vector<QIcon> ImageStripIcons() {
    std::vector<QIcon> icons;
    const QPixmap strip = LoadPicture(Picture::ImageStrip);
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
