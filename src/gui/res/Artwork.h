#pragma once

#include <QIcon>
#include <QPixmap>
#include <vector>

#include "catalog/StripImage.h"

namespace nemra {

// A bitmap resource by number (130 image strip, 132, 137, 140 button pictures, 135 splash);
// a null pixmap when there is none.
QPixmap LoadBitmap(int id);

// The nine 16 × 16 cells of the image strip, white transparent; empty when it cannot load.
std::vector<QIcon> ImageStripIcons();
// The cell of such a strip; a null icon when the strip does not have it.
const QIcon& StripIcon(const std::vector<QIcon>& strip, StripImage image);

QIcon ProgramIcon();

}  // namespace nemra
