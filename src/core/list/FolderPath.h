#pragma once

#include <string>

#include "catalog/CatalogFolder.h"

namespace nemra {

// Where a listed file lives, as a search result shows it: the names of the folders below the
// root down to `folder`, joined by "/" (code page 1251); empty for the root itself. nemra-cli
// prints a match as this path, "/" and the file's name.
std::string FolderPathBelowRoot(const CatalogFolder& folder);
// The same as the window's folder column shows it: "/" for the root, whose files lie directly
// in the library.
std::string FolderColumnText(const CatalogFolder& folder);

}  // namespace nemra
