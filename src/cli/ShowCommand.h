#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// show CATALOG: the folder tree with every folder's files, descriptions, complexes and missing
// marks, then the category table, as UTF-8 text for a person.
class ShowCommand : public CliCommand {
public:
    std::string_view Name() const override { return "show"; }
    std::string_view Synopsis() const override { return "CATALOG"; }
    std::string_view Summary() const override {
        return "print the folder tree, the files and the category table";
    }
    std::string_view Details() const override {
        return "Prints the folder tree of CATALOG with every folder's files, their descriptions,\n"
               "complexes and missing marks, then the category table.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
