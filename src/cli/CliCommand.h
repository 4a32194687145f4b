#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nemra::cli {

// What every verb of nemra-cli gets: the library directory and the two output streams (UTF-8).
struct CliContext {
    // --library DIR, absolute, no trailing separator (except for "/"); empty when not given:
    // then each catalog's library is the directory that holds it (LibraryDirFor).
    std::string libraryDir;
    std::ostream& out;
    std::ostream& err;
};

// Exit codes shared by all verbs.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// One verb of nemra-cli. Each verb is a class of its own that writes only to the context's
// streams, so tests can run it and compare exact output.
class CliCommand {
public:
    virtual ~CliCommand() = default;
    virtual std::string_view Name() const = 0;
    // The arguments after the verb, for the usage text ("CATALOG [OUT]").
    virtual std::string_view Synopsis() const = 0;
    // `args` are the words after the verb. Returns the exit code.
    virtual int Run(const std::vector<std::string>& args, CliContext& context) = 0;
};

}  // namespace nemra::cli
