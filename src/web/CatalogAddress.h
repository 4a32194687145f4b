#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/Catalog.h"

// Between the addresses of the page and the entries of the catalog. An address names an entry
// by the names from the root down, each UTF-8 and percent-encoded; the names are looked up in
// the catalog alone, never on disk.
namespace nemra::web {

// The child of `folder` with the name `name` (code page 1251): the one spelt exactly so, else
// the first equal to it ignoring case (a link typed by hand, or a catalog saved with another
// spelling). Null when there is none.
CatalogFolder* FindChildFolder(const CatalogFolder& folder, std::string_view name);
// The same among the folder's files.
const CatalogFile* FindFolderFile(const CatalogFolder& folder, std::string_view name);

// The folder that the UTF-8 names lead to from the root, or null. A name that code page 1251
// cannot spell names nothing.
CatalogFolder* FindFolder(const Catalog& catalog, const std::vector<std::string>& names);
// The file the names lead to: the folders of all but the last name, then the file of the last.
// False when there is none.
bool FindFile(const Catalog& catalog, const std::vector<std::string>& names, CatalogFolder*& folder,
              const CatalogFile*& file);

// The address path of a folder ("" for the root, else its names joined by "/" with a "/" at
// the end) and of a file of it (the folder's path, then the file's name).
std::string FolderAddress(const CatalogFolder& folder);
std::string FileAddress(const CatalogFolder& folder, std::string_view fileName);

// How a message names a catalogued file to a reader: the names below the root and the file's
// name joined by "/", UTF-8, as they stand ("Нормы/Кровли/snip.rar"); never a path of the
// server's disk.
std::string ShownPath(const CatalogFolder& folder, std::string_view fileName);

}  // namespace nemra::web
