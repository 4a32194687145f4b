#pragma once

#include <string>
#include <vector>

#include "catalog/CatalogFile.h"
#include "catalog/CatalogFolder.h"
#include "present/Message.h"

// What the maintainer's commands ask and say.
namespace nemra {

// Whether to delete the folder, named by its native path, with everything below it.
Message DeleteFolderQuestion(const CatalogFolder& folder);
// Whether to delete the file's record, named by its name as stored.
Message DeleteFileQuestion(const CatalogFile& file);

// After reading a directory from disk: the names it skipped (`paths`, native, UTF-8), at most
// the first twenty and how many more, so that a box stays shorter than a screen.
Message SkippedNamesMessage(const std::vector<std::string>& paths);

}  // namespace nemra
