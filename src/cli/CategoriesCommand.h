#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// categories CATALOG CATEGORY-FILE [OUT]: replaces the category table by the one read from
// CATEGORY-FILE and saves to OUT (default: CATALOG) as `save` does.
class CategoriesCommand : public CliCommand {
public:
    std::string_view Name() const override { return "categories"; }
    std::string_view Synopsis() const override { return "CATALOG CATEGORY-FILE [OUT]"; }
    std::string_view Summary() const override {
        return "replace the category table by a category file, then save";
    }
    std::string_view Details() const override {
        return "Reads CATEGORY-FILE (code page 866, one category per line, each starting with its\n"
               "number; lines starting with \";\" are comments), replaces the whole category\n"
               "table with it and saves to OUT (default: CATALOG) as save does. A line that\n"
               "does not start with a number refuses the file: nothing is written.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
