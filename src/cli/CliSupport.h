#pragma once

#include <cstddef>
#include <exception>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/Catalog.h"
#include "cli/CliCommand.h"
#include "present/Message.h"

// What every verb of nemra-cli shares.
namespace nemra::cli {

// Prints the message on context.err as the window words it, its outside text escaped for the
// terminal, and its details (the system's words, an archive's code) on lines of their own.
void PrintMessage(const Message& message, CliContext& context);
// The same on another stream (a verb's result, such as the summary of an index build).
void PrintMessage(const Message& message, std::ostream& out);

// Loads the catalog file `path` as the window program opens one, then names the root after the
// library directory (NameRootAfterLibrary with --library DIR). On failure prints the message
// the window gives (FileFailureMessage), leaves `catalog` unchanged and returns false.
bool LoadCatalogOrReport(const std::string& path, Catalog& catalog, CliContext& context);
// Its second half, for a verb that has the file loaded (LoadCatalog) on another thread while it
// does other work: `failure` is what the loading threw, or null.
bool FinishCatalogLoad(const std::string& path, const std::exception_ptr& failure, Catalog& catalog,
                       CliContext& context);

// Saves as the window program does (files sorted, safe write, both listings). On failure prints
// the message on context.err and returns false; the old file is then unchanged.
bool SaveCatalogOrReport(Catalog& catalog, const std::string& path, CliContext& context);

// The names of a path as `search` prints it: "/"-joined UTF-8 names (empty ones skipped),
// each turned into code page 1251. Returns false when a name has no exact 1251 spelling, so
// that a stand-in "?" never names an entry.
bool CatalogPathNames(const std::string& path, std::vector<std::string>& names);

// The folder reached from `root` by the first `count` of `names`, each the first child whose
// name equals it ignoring case; null when one names no child.
CatalogFolder* FindFolderByNames(CatalogFolder& root, const std::vector<std::string>& names,
                                 std::size_t count);

// Catalog text (code page 1251) as the CLI prints it: UTF-8, controls made visible.
std::string Printable1251(std::string_view cp1251);

// Prints the usage line of `command` on context.err and returns kExitUsage.
int UsageError(const CliCommand& command, CliContext& context);

}  // namespace nemra::cli
