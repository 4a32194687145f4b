#pragma once

#include <string>

namespace nemra {

// Where the content index of a catalog lies: beside the catalog file, named after it with the
// extension ".idx" ("lib/nemra.nm" gives "lib/nemra.idx"; a name without an extension gets
// ".idx" appended). The index is a directory.
std::string ContentIndexPath(const std::string& catalogPath);

}  // namespace nemra
