#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// read CATALOG FOLDER [--recursive] [OUT]: reads the directory of one folder from disk as the
// menu command does (FOLDER: the names below the root joined by "/", "." for the root), or with
// --recursive that folder and then every folder below it, and saves to OUT (default: CATALOG)
// as save does. A CATALOG that does not exist yet starts as an empty catalog. Names that the
// catalog cannot hold are listed on stderr, one line each.
class ReadCommand : public CliCommand {
public:
    std::string_view Name() const override { return "read"; }
    std::string_view Synopsis() const override { return "CATALOG FOLDER [--recursive] [OUT]"; }
    int Run(const std::vector<std::string>& args, CliContext& context) override;
};

}  // namespace nemra::cli
