#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// save CATALOG [OUT]: reads CATALOG as opening it does and saves it to OUT (default: CATALOG)
// as the program's save does, listings included.
class SaveCommand : public CliCommand {
public:
    std::string_view Name() const override { return "save"; }
    std::string_view Synopsis() const override { return "CATALOG [OUT]"; }
    std::string_view Summary() const override {
        return "save the catalog with its text and RTF listings";
    }
    std::string_view Details() const override {
        return "Reads CATALOG and saves it to OUT (default: CATALOG) as the program's save does:\n"
               "every folder's files in name order, then the text listing (code page 866) and\n"
               "the RTF listing beside OUT, named like it with the extensions .txt and .rtf.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
