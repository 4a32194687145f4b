#pragma once

#include <vector>

#include "catalog/CatalogEntry.h"
#include "catalog/RecordAllocator.h"
#include "text/CaseFolding.h"

namespace nemra {

// A document: its file name with extension, as found on the disc. Held by value in its folder,
// which makes new ones (CatalogFolder::AddFile) and sets their texts.
struct CatalogFile : CatalogEntry {};

// A folder's files. A loaded folder's records lie in room its load made in bulk.
using CatalogFiles = std::vector<CatalogFile, RecordAllocator<CatalogFile>>;

// Name order of file records (unsigned bytes, as NameLess).
inline bool FileNameLess(const CatalogFile& a, const CatalogFile& b) {
    return NameLess(a.Name(), b.Name());
}

// Sorts a folder's files into name order (unsigned bytes; equal names in either order).
void SortFiles(CatalogFiles& files);

// The files in name order without reordering them: what a save writes for a folder.
std::vector<const CatalogFile*> FilesInNameOrder(const CatalogFiles& files);

}  // namespace nemra
