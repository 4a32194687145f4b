#pragma once

#include <string>

#include "catalog/Catalog.h"

// Opening and saving a catalog file as every front end does it.
namespace nemra {

// Reads the catalog file at `path` (native) into `catalog`, replacing its whole content; the
// root keeps the name stored in the file, which callers replace by the library directory. A
// file of length 0 opens as the root alone, listed in `folders`. Only a regular file is read,
// and it is parsed as it is read, so a bad one is refused without being read whole. Throws
// FileError (kind NotFound for a missing file; also when it is not a regular file or memory
// runs out) or CatalogFormatError; either way `catalog` is unchanged.
void LoadCatalog(const std::string& path, Catalog& catalog);

// Saves `catalog` to `path`: every folder's files are sorted into name order, the catalog
// image replaces the file safely, then the text and RTF listings are written beside it (the
// extension replaced by ".txt" and ".rtf"), each also safely though not flushed to the disk;
// a listing that cannot be written is skipped, and so is one whose name is `path` itself. The
// listings are made on threads of their own while the image is written and take their places
// only after it: a save that throws leaves all three old files. A symbolic link at `path` is
// followed: the file it names is replaced and the listings go beside `path`. Throws
// CatalogLimitError (nothing written) or FileError (the old file stays).
void SaveCatalog(Catalog& catalog, const std::string& path);
// The same without reordering the catalog: the files are written in name order all the same.
void SaveCatalog(const Catalog& catalog, const std::string& path);

}  // namespace nemra
