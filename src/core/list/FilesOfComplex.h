#pragma once

#include <vector>

#include "catalog/Catalog.h"
#include "list/FileRef.h"

namespace nemra {

// The files the list shows for a document complex chosen in the tree: every file of the
// catalog, folders in the order of `folders` and files in stored order, whose complexes hold
// `number`; for 0, the files that belong to no complex.
std::vector<FileRef> FilesOfComplex(const Catalog& catalog, int number);

}  // namespace nemra
