#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandTable.h"
#include "support/TempDir.h"

namespace nemra::cli {

// A library directory of its own, a catalog in it that the test writes, and nemra-cli run
// in-process on them as the program runs it.
class CliFixture : public ::testing::Test {
protected:
    // Runs nemra-cli with `--library DIR` before `args`; `out` and `err` then hold what it
    // printed.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.insert(args.begin(), {"--library", dir.Path()});
        return RunCli(args, "/unused", out, err);
    }

    TempDir dir;
    std::string catalog;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace nemra::cli
