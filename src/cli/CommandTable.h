#pragma once

#include <memory>
#include <vector>

#include "cli/CliCommand.h"

namespace nemra::cli {

// Every verb of nemra-cli, in the order the usage text lists them.
std::vector<std::unique_ptr<CliCommand>> MakeCommands();

// The whole command line after the program name: [--library DIR] VERB ARGS...
// `defaultLibrary` is used without --library; when it is empty, each catalog's library is the
// directory that holds it. Returns the exit code.
int RunCli(const std::vector<std::string>& args, const std::string& defaultLibrary,
           std::ostream& out, std::ostream& err);

}  // namespace nemra::cli
