#include "cli/CommandTable.h"

#include "cli/CategoriesCommand.h"
#include "cli/OpenCommand.h"
#include "cli/ReadCommand.h"
#include "cli/SaveCommand.h"
#include "cli/SearchCommand.h"
#include "cli/ShowCommand.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <new>

namespace nemra::cli {

std::vector<std::unique_ptr<CliCommand>> MakeCommands() {
    std::vector<std::unique_ptr<CliCommand>> commands;
    // One line per verb.
    commands.push_back(std::make_unique<ShowCommand>());
    commands.push_back(std::make_unique<SaveCommand>());
    commands.push_back(std::make_unique<CategoriesCommand>());
    commands.push_back(std::make_unique<SearchCommand>());
    commands.push_back(std::make_unique<OpenCommand>());
    commands.push_back(std::make_unique<ReadCommand>());
    return commands;
}

namespace {

void PrintUsage(const std::vector<std::unique_ptr<CliCommand>>& commands, std::ostream& err) {
    err << "usage:\n";
    for (const auto& c : commands) {
        err << "  nemra-cli [--library DIR] " << c->Name() << ' ' << c->Synopsis() << '\n';
    }
}

// The directory made absolute, links not resolved, without a trailing separator.
std::string AbsoluteDirectory(const std::string& dir) {
    std::string path = dir;
    if (path.empty() || path[0] != '/') {
        char buf[PATH_MAX];
        const char* cwd = ::getcwd(buf, sizeof buf);
        std::string base = cwd ? cwd : ".";
        if (path.empty() || path == ".") {
            path = base;
        } else {
            path = base + (base == "/" ? "" : "/") + path;
        }
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& defaultLibrary,
           std::ostream& out, std::ostream& err) {
    auto commands = MakeCommands();
    size_t i = 0;
    std::string library = defaultLibrary;
    if (i < args.size() && args[i] == "--library") {
        if (i + 1 >= args.size()) {
            PrintUsage(commands, err);
            return kExitUsage;
        }
        library = args[i + 1];
        i += 2;
    }
    if (i >= args.size()) {
        PrintUsage(commands, err);
        return kExitUsage;
    }
    for (const auto& c : commands) {
        if (c->Name() == args[i]) {
            CliContext context{AbsoluteDirectory(library), out, err};
            int code = kExitFailure;
            try {
                code = c->Run(
                    std::vector<std::string>(args.begin() + static_cast<long>(i) + 1, args.end()),
                    context);
            } catch (const std::bad_alloc&) {
                err << "nemra-cli: out of memory\n";
            }
            // What a verb printed is its result: output lost on the way is a failure.
            if (!out.flush()) {
                err << "nemra-cli: cannot write the output\n";
                return code == kExitOk ? kExitFailure : code;
            }
            return code;
        }
    }
    PrintUsage(commands, err);
    return kExitUsage;
}

}  // namespace nemra::cli
