#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// save CATALOG [OUT]: reads CATALOG as opening it does and saves it to OUT (default: CATALOG)
// as the program's save does, listings included.
class SaveCommand : public CliCommand {
public:
    std::string_view Name() const override { return "save"; }
    std::string_view Synopsis() const override { return "CATALOG [OUT]"; }
    int Run(const std::vector<std::string>& args, CliContext& context) override;
};

}  // namespace nemra::cli
