#pragma once

#include "catalog/CatalogFile.h"
#include "catalog/StripImage.h"

namespace nemra {

// The image of a file's row in the file list: the cross when the file is missing, else the
// question mark when it is undescribed, else a page of text lines when its shown name (the
// name without ".exe") is longer than four characters and ends in "doc" (any case), else the
// page W.
StripImage FileImage(const CatalogFile& file);

}  // namespace nemra
