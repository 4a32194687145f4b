#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// open CATALOG PATH [--launch]: what the window program opens for the catalogued file PATH
// (folders below the root and the file's name joined by "/", compared ignoring case), with
// archives unpacked into the private temporary directory. Prints the native path of the
// target; the unpacked files stay for the caller. With --launch the target is also handed to
// the desktop with xdg-open. An archive that cannot be unpacked prints the program's message
// on stderr and exits 1; an archive without a document prints nothing and exits 0.
class OpenCommand : public CliCommand {
public:
    std::string_view Name() const override { return "open"; }
    std::string_view Synopsis() const override { return "CATALOG PATH [--launch]"; }
    int Run(const std::vector<std::string>& args, CliContext& context) override;
};

}  // namespace nemra::cli
