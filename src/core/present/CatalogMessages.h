#pragma once

#include <exception>
#include <string>

#include "catalog/CategoryImport.h"
#include "present/Message.h"

// What the program says about the files it reads and saves: catalogs and category files.
namespace nemra {

enum class FileTask { Read, Save };

// When reading or saving the file at `path` (native, UTF-8) failed with `error`, as core
// throws it: a CatalogFormatError, a FileError (its kind, and the system's words in the
// details), a CatalogLimitError (what the file cannot hold, named while the catalog is as it
// was saved), running out of memory; anything else as an unknown error, its words in the
// details.
Message FileFailureMessage(FileTask task, const std::string& path, const std::exception& error);

// Before a modified catalog is closed: whether to save it into `fileName` (UTF-8).
Message SaveChangesMessage(const std::string& fileName);

// A category file refused for the line it has that does not start with a number.
Message SuspiciousCategoryFileMessage(const CategoryImport& import);

}  // namespace nemra
