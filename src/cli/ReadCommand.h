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
    std::string_view Summary() const override {
        return "bring a folder into line with its directory on disk, then save";
    }
    std::string_view Details() const override {
        return "Reads the directory of FOLDER (folder names below the root joined by \"/\",\n"
               "letter case ignored; \".\" for the root) as the Edit menu's read does: new\n"
               "subdirectories and files are added, vanished ones are marked missing,\n"
               "descriptions stay. A CATALOG that does not exist yet starts empty. Saves to OUT\n"
               "(default: CATALOG) as save does. Names a catalog cannot hold are listed on\n"
               "stderr. On a terminal, stderr shows how far the read has got.\n";
    }
    std::vector<CliOption> Options() const override {
        return {{"--recursive", "also read every folder below FOLDER"}};
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
