#pragma once

#include <QIcon>
#include <QPixmap>
#include <vector>

#include "catalog/StripImage.h"

namespace nemra {

// The program's pictures, drawn at build time (tools/artwork) at 1×, 2× and 3×.
enum class Picture {
    ImageStrip,  // the nine cells of the tree's and the list's images
    FindNext,    // the search bar's buttons
    Search,
    Combine,
    Splash,  // the picture while the program starts
};

// The picture drawn for a screen of that device pixel ratio, with the ratio set, so that it
// paints at its logical size in real pixels; a null pixmap when there is none.
QPixmap LoadPicture(Picture picture, qreal devicePixelRatio = 1.0);
// The picture at every scale, for Qt to pick the one the screen needs.
QIcon PictureIcon(Picture picture);

// The nine 16 × 16 cells of the image strip, each at every scale (white transparent at 1×);
// empty when it cannot load.
std::vector<QIcon> ImageStripIcons();
// The cell of such a strip; a null icon when the strip does not have it.
const QIcon& StripIcon(const std::vector<QIcon>& strip, StripImage image);

QIcon ProgramIcon();

}  // namespace nemra
