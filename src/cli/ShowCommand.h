#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// show CATALOG: the folder tree with every folder's files, descriptions, complexes and missing
// marks, then the category table, as UTF-8 text for a person.
class ShowCommand : public CliCommand {
public:
    std::string_view Name() const override { return "show"; }
    std::string_view Synopsis() const override { return "CATALOG"; }
    int Run(const std::vector<std::string>& args, CliContext& context) override;
};

}  // namespace nemra::cli
