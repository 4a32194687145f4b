#pragma once

#include <string>
#include <vector>

#include "catalog/CatalogFile.h"
#include "catalog/CatalogFolder.h"
#include "present/Message.h"
#include "tree/DescriptionForm.h"

// What the maintainer's commands ask and say.
namespace nemra {

// Whether to delete the folder, named by its native path, with everything below it.
Message DeleteFolderQuestion(const CatalogFolder& folder);
// Whether to delete the file's record, named by its name as stored.
Message DeleteFileQuestion(const CatalogFile& file);

// After reading a directory from disk: the names it skipped (`paths`, native, UTF-8), at most
// the first twenty and how many more, so that a box stays shorter than a screen.
Message SkippedNamesMessage(const std::vector<std::string>& paths);

// The directory of a folder to read (native, UTF-8) could not be listed: the system's
// `errorNumber` said as a reader can act on it.
Message CannotReadDirectoryMessage(const std::string& directory, int errorNumber);

// Why the description dialog's OK did nothing, to be said beside the field it points at;
// empty for Problem::None.
std::string DescriptionProblemText(DescriptionForm::Problem problem);

}  // namespace nemra
