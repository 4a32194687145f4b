#pragma once

#include <string>

#include "catalog/BlockOutput.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"

namespace nemra {

// The largest count or text length the catalog file can hold.
constexpr std::size_t kCatalogFieldLimit = 32767;

// Appends the image of `catalog` to `image`: the folders of `folders` (the root alone when
// `folders` is empty), each folder's files in name order, then the category table. Throws
// CatalogLimitError, naming the first entry that does not fit, before anything is appended.
void WriteCatalog(const Catalog& catalog, CatalogBuffer& image);
// The same image handed to `out` as it is made (not flushed). A refused catalog throws the same
// CatalogLimitError, found on the way: what went to `out` before it is to be dropped.
void WriteCatalog(const Catalog& catalog, BlockOutput& out);

// Parses a whole catalog file image and links its tree. On success the parsed catalog replaces
// the content of `catalog` (the root keeps the name stored in the file); on any failure
// `catalog` is left as it was. A file the reader refuses throws CatalogFormatError with
// `fileName`; running out of memory throws FileError (ENOMEM) with `fileName`, since the file
// may well be sound; a FileError of the image's source passes through.
void ReadCatalog(Catalog& catalog, CatalogBuffer& image, const std::string& fileName);
void ReadCatalog(Catalog& catalog, std::string image, const std::string& fileName);

}  // namespace nemra
