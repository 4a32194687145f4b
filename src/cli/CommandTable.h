#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"

namespace nemra::cli {

// Every verb of nemra-cli, in the order the usage text lists them.
std::vector<std::unique_ptr<CliCommand>> MakeCommands();

// What the front knows of the terminal that stderr goes to: progress is shown only there.
struct CliTerminal {
    bool stderrIsTerminal = false;
    std::size_t columns = 80;
};

// The whole command line after the program name:
//   [--library DIR] VERB ARGS...   runs the verb
//   VERB --help                    the verb's usage on `out`, exit 0
//   --help, -h, --version          the usage or the version on `out`, exit 0
// An unknown option, before the verb or among its arguments, is wrong usage (exit 2) with a
// hint on `err`. `defaultLibrary` is used without --library; when it is empty, each catalog's
// library is the directory that holds it. Returns the exit code.
int RunCli(const std::vector<std::string>& args, const std::string& defaultLibrary,
           std::ostream& out, std::ostream& err, const CliTerminal& terminal = {});

}  // namespace nemra::cli
