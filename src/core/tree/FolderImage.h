#pragma once

#include "catalog/CatalogFolder.h"
#include "catalog/StripImage.h"

// The images of the folder tree's items.
namespace nemra {

// A folder needs attention when one of its own files is undescribed or missing: then it shows
// the question mark, else a closed folder. Subfolders do not count.
StripImage FolderImage(const CatalogFolder& folder);

// A category of the table while the tree shows complexes: the groups 1 to 9 show an open
// folder, every other number a closed one.
StripImage CategoryImage(int number);

}  // namespace nemra
