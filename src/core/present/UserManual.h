#pragma once

#include <string>

#include "present/DocumentMessages.h"
#include "present/Message.h"

// The window program's user manual: where it lies and what is said when it cannot be shown.
namespace nemra {

// The manual's first page for a program in `programDir` (native, UTF-8, absolute): a program
// of the build tree reads the copy the build makes there, an installed one the manual
// installed with it, found from its own directory so that any prefix works.
std::string UserManualPath(const std::string& programDir);

// The manual at `path` could not be shown: it is not there (the package is incomplete), or the
// desktop has no browser for it.
Message UserManualFailureMessage(const std::string& path, DocumentProblem problem);

}  // namespace nemra
