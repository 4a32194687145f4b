#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// categories CATALOG CATEGORY-FILE [OUT]: replaces the category table by the one read from
// CATEGORY-FILE and saves to OUT (default: CATALOG) as `save` does.
class CategoriesCommand : public CliCommand {
public:
    std::string_view Name() const override { return "categories"; }
    std::string_view Synopsis() const override { return "CATALOG CATEGORY-FILE [OUT]"; }
    int Run(const std::vector<std::string>& args, CliContext& context) override;
};

}  // namespace nemra::cli
