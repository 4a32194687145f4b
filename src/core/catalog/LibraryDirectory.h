#pragma once

#include <string>

namespace nemra {

// The library directory, which the root folder is named after and below which the documents
// lie: the directory `libraryOption` names (the -library=DIR / --library DIR switch) when it
// is not empty, else the directory that holds the catalog file `catalogPath`. A relative path
// counts from `workingDirectory`. The result is absolute and lexically clean ("." and ".."
// steps resolved, links not followed), without a trailing separator except for "/".
std::string LibraryDirectory(const std::string& catalogPath, const std::string& libraryOption,
                             const std::string& workingDirectory);

// The process's working directory ("/" when it cannot be found).
std::string WorkingDirectory();

}  // namespace nemra
