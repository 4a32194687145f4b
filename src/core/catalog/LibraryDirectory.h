#pragma once

#include <string>

#include "catalog/Catalog.h"

namespace nemra {

// The library directory, which the root folder is named after and below which the documents
// lie: the directory `libraryOption` names (the -library=DIR / --library DIR switch) when it
// is not empty, else the directory that holds the catalog file `catalogPath`. A relative path
// counts from `workingDirectory`. The result is absolute and lexically clean ("." and ".."
// steps resolved, links not followed), without a trailing separator except for "/".
std::string LibraryDirectory(const std::string& catalogPath, const std::string& libraryOption,
                             const std::string& workingDirectory);

// Names the root folder of `catalog`, just read from `catalogPath` (the name the file stored
// goes), after the library directory that LibraryDirectory gives from the process's working
// directory, in code page 1251. Returns that directory in its native spelling. Every front end
// names a catalog's root so, which makes every folder's path lead below the library.
std::string NameRootAfterLibrary(Catalog& catalog, const std::string& catalogPath,
                                 const std::string& libraryOption);

// The process's working directory ("/" when it cannot be found).
std::string WorkingDirectory();

}  // namespace nemra
