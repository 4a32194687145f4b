#pragma once

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nemra::cli {

// A long-running verb's report of how far it got, in printable UTF-8: a short `status` ("12
// folders read; reading ") and its `subject` (the current folder), which is cut from the left
// when the line is too narrow. Both empty when the work is done, before the verb prints
// anything else on stderr. The front shows it on a terminal only.
using ProgressReport = std::function<void(std::string_view status, std::string_view subject)>;

// What every verb of nemra-cli gets: the library directory and the two output streams (UTF-8).
struct CliContext {
    // --library DIR, absolute, no trailing separator (except for "/"); empty when not given:
    // then each catalog's library is the directory that holds it (NameRootAfterLibrary).
    std::string libraryDir;
    std::ostream& out;
    std::ostream& err;
    ProgressReport progress = [](std::string_view, std::string_view) {};
};

// Exit codes shared by all verbs.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// An option a verb takes, for the help text.
struct CliOption {
    std::string_view name;  // "--recursive"
    std::string_view help;
    // A short form ("-r"), given as a word of its own: a single "-" otherwise starts a query,
    // and no query is as short as two characters.
    std::string_view shortName = {};
};

// The words after the verb: the options it knows, and the rest in order. After "--" every
// word is one of the rest.
struct CliArguments {
    std::vector<std::string> positional;
    std::vector<std::string> options;

    bool Has(std::string_view option) const {
        return std::find(options.begin(), options.end(), option) != options.end();
    }
};

// One verb of nemra-cli. Each verb is a class of its own that writes only to the context's
// streams, so tests can run it and compare exact output.
class CliCommand {
public:
    virtual ~CliCommand() = default;
    virtual std::string_view Name() const = 0;
    // The arguments after the verb, for the usage text ("CATALOG [OUT]").
    virtual std::string_view Synopsis() const = 0;
    // One line for the list of verbs in the help text.
    virtual std::string_view Summary() const = 0;
    // What the verb does, for "nemra-cli VERB --help": lines of at most 80 columns.
    virtual std::string_view Details() const = 0;
    // The options the verb takes besides --help; any other word starting with "--" is an
    // error.
    virtual std::vector<CliOption> Options() const { return {}; }
    // Returns the exit code.
    virtual int Run(const CliArguments& args, CliContext& context) = 0;
};

}  // namespace nemra::cli
