#pragma once

#include <cstddef>

#include "catalog/Catalog.h"

namespace nemra {

// Fills `catalog` (emptied first) with a made-up library of `fileCount` documents: a folder tree
// three to five levels deep with Russian and Latin names, descriptions of a sentence or two,
// complexes, some entries marked missing and a category table. Every folder's files are in name
// order and `folders` is the pre-order list with depths, as after loading a catalog file. The
// root keeps an empty name. The same count and seed give the same catalog on every machine.
void GenerateCatalog(Catalog& catalog, std::size_t fileCount, unsigned seed);

}  // namespace nemra
