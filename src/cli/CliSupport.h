#pragma once

#include <string>

#include "catalog/Catalog.h"
#include "cli/CliCommand.h"

// What every verb of nemra-cli shares.
namespace nemra::cli {

// Loads the catalog file `path` as the window program opens one, then names the root after the
// library directory (in code page 1251). On failure prints the standard message on
// context.err ("Unexpected file format.", "PATH was not found." or the system's message),
// leaves `catalog` unchanged and returns false.
bool LoadCatalogOrReport(const std::string& path, Catalog& catalog, CliContext& context);

// Saves as the window program does (files sorted, safe write, both listings). On failure prints
// the message on context.err and returns false; the old file is then unchanged.
bool SaveCatalogOrReport(Catalog& catalog, const std::string& path, CliContext& context);

// Prints the usage line of `command` on context.err and returns kExitUsage.
int UsageError(const CliCommand& command, CliContext& context);

}  // namespace nemra::cli
