#pragma once

#include <string>
#include <string_view>

#include "catalog/CatalogFile.h"
#include "catalog/CatalogFolder.h"
#include "open/ExtractArchive.h"
#include "open/TempDirectory.h"

// From a catalog entry to the file handed to the desktop, in viewing mode.
namespace nemra {

// Whether a catalogued name (code page 1251) is an archive: its last three characters are
// "EXE" or "RAR" in any case; no dot is needed before them. A shorter name is no archive.
bool IsArchiveName(std::string_view name);

// The native path of a catalogued document: the folder's native path (NativeFolderPath: the
// library directory as it is spelt, then the folder names) followed by the file's name,
// resolved ignoring case where the exact spelling does not exist. Empty when the file's name,
// or the name of a folder below the root, cannot be one path component: such an entry is
// never turned into a path.
std::string DocumentPath(const CatalogFolder& folder, const CatalogFile& file);

// What to open for the file: the document itself, or for an archive the document that
// ExtractArchive unpacked into `temp` (with its message when that failed). `document` is
// empty when there is nothing to open.
ExtractResult DocumentTarget(const CatalogFolder& folder, const CatalogFile& file,
                             TempDirectory& temp);

}  // namespace nemra
