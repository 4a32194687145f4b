#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalog/CatalogFolder.h"

// The directory on disk that a catalog folder stands for.
namespace nemra {

// The names (UTF-8) of the folders from the root's child down to `folder`; none for the root.
// False when one of them cannot be one path component: such a folder stands for no directory.
bool NativeNamesBelowRoot(const CatalogFolder& folder, std::vector<std::string>& names);

// The native path of the directory a folder stands for: the root's name, which is the library
// directory in its native spelling (a "\\" in it belongs to a name there), then each name below
// the root, each followed by "/" ("" for an unnamed root itself). Only the separators the
// catalog put between names become "/". Nothing is looked up on disk; nullopt when
// NativeNamesBelowRoot refuses the folder.
std::optional<std::string> NativeFolderPath(const CatalogFolder& folder);

}  // namespace nemra
