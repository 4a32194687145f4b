#include "res/Artwork.h"

#include <QBitmap>
#include <algorithm>
#include <cmath>

namespace nemra {

namespace {

constexpr int kScales[] = {1, 2, 3};

int FileNumber(Picture picture) {
    // The files keep the numbers the pictures have always had.
    switch (picture) {
        case Picture::ImageStrip:
            return 130;
        case Picture::FindNext:
            return 132;
        case Picture::Splash:
            return 135;
        case Picture::Search:
            return 137;
        case Picture::Combine:
            return 140;
    }
    return 0;
}

QPixmap LoadAtScale(Picture picture, int scale) {
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    QPixmap pixmap(QStringLiteral(":/res/bitmap%1%2.png").arg(FileNumber(picture)).arg(suffix));
    if (!pixmap.isNull())
        pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace

QPixmap LoadPicture(Picture picture, qreal devicePixelRatio) {
    // A fractional ratio gets the next larger picture: shrinking loses less than enlarging.
    const int wanted = std::clamp(static_cast<int>(std::ceil(devicePixelRatio - 0.01)), 1, 3);
    for (int scale = wanted; scale >= 1; --scale) {
        QPixmap pixmap = LoadAtScale(picture, scale);
        if (!pixmap.isNull())
            return pixmap;
    }
    return QPixmap();
}

QIcon PictureIcon(Picture picture) {
    QIcon icon;
    for (int scale : kScales) {
        const QPixmap pixmap = LoadAtScale(picture, scale);
        if (!pixmap.isNull())
            icon.addPixmap(pixmap);
    }
    return icon;
}

std::vector<QIcon> ImageStripIcons() {
    std::vector<QIcon> icons;
    for (int scale : kScales) {
        const QPixmap strip = LoadAtScale(Picture::ImageStrip, scale);
        if (strip.isNull()) {
            if (scale == 1)
                return icons;
            continue;
        }
        const int side = 16 * scale;
        for (std::size_t cell = 0; static_cast<int>(cell + 1) * side <= strip.width(); ++cell) {
            QPixmap pixmap = strip.copy(static_cast<int>(cell) * side, 0, side, side);
            pixmap.setDevicePixelRatio(scale);
            // Only the 1× strip is white where it is transparent; the larger ones carry alpha.
            // The 1× strip decides how many cells there are.
            if (scale == 1) {
                pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
                icons.emplace_back();
            }
            if (cell < icons.size())
                icons[cell].addPixmap(pixmap);
        }
    }
    return icons;
}

const QIcon& StripIcon(const std::vector<QIcon>& strip, StripImage image) {
    static const QIcon none;
    const auto cell = static_cast<std::size_t>(image);
    return cell < strip.size() ? strip[cell] : none;
}

QIcon ProgramIcon() {
    // Up to 256 only: a window never shows its icon larger, and Qt converts a picture of more
    // than 128 K pixels on worker threads, which waits forever where no thread is granted.
    // The 512 one is for the desktop's icon theme.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/res/nemra-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace nemra
