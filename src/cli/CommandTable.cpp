#include "cli/CommandTable.h"

#include "NemraVersion.h"
#include "cli/CategoriesCommand.h"
#include "cli/IndexCommand.h"
#include "cli/OpenCommand.h"
#include "cli/ProgressLine.h"
#include "cli/ReadCommand.h"
#include "cli/SaveCommand.h"
#include "cli/SearchCommand.h"
#include "cli/ShowCommand.h"
#include "text/Encoding.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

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
    commands.push_back(std::make_unique<IndexCommand>());
    return commands;
}

namespace {

using Commands = std::vector<std::unique_ptr<CliCommand>>;

constexpr std::string_view kLibraryOption = "--library";

void PrintUsageLines(const Commands& commands, std::ostream& out) {
    out << "usage:\n";
    for (const auto& c : commands) {
        out << "  nemra-cli [--library DIR] " << c->Name() << ' ' << c->Synopsis() << '\n';
    }
}

void PrintHelp(const Commands& commands, std::ostream& out) {
    out << "usage: nemra-cli [--library DIR] COMMAND ARGUMENTS...\n"
           "       nemra-cli COMMAND --help\n"
           "       nemra-cli --help | --version\n"
           "\n"
           "Shows, searches and maintains a Nemra catalog (.nm) and the library of documents\n"
           "it describes.\n"
           "\n"
           "Commands:\n";
    for (const auto& c : commands) {
        out << "  " << c->Name() << ' ' << c->Synopsis() << "\n      " << c->Summary() << '\n';
    }
    out << "\n"
           "Options:\n"
           "  --library DIR  the library directory, which the catalog's documents lie below\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Exit status: 0 success, 1 failure (the message is on stderr), 2 wrong usage.\n";
}

void PrintCommandHelp(const CliCommand& command, std::ostream& out) {
    out << "usage: nemra-cli [--library DIR] " << command.Name() << ' ' << command.Synopsis()
        << "\n\n"
        << command.Details() << "\nOptions:\n";
    std::vector<CliOption> options = command.Options();
    options.push_back({"--help", "print this help and exit"});
    std::size_t width = 0;
    const auto shown = [](const CliOption& o) {
        return o.shortName.empty() ? std::string(o.name)
                                   : std::string(o.shortName) + ", " + std::string(o.name);
    };
    for (const CliOption& o : options)
        width = std::max(width, shown(o).size());
    for (const CliOption& o : options) {
        const std::string name = shown(o);
        out << "  " << name << std::string(width - name.size() + 2, ' ') << o.help << '\n';
    }
}

// A wrong word on the command line: the error and a one-line hint, exit 2.
int UsageHint(std::ostream& err, std::string_view where, const std::string& message) {
    err << where << ": " << message << "\nTry '" << where << " --help' for more information.\n";
    return kExitUsage;
}

std::string Quoted(std::string_view word) {
    return "'" + PrintableText(word) + "'";
}

bool IsOption(std::string_view word) {
    return word.size() > 1 && word[0] == '-';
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

// What a verb printed is its result: output lost on the way is a failure.
int Finish(int code, std::ostream& out, std::ostream& err) {
    if (!out.flush()) {
        err << "nemra-cli: cannot write the output\n";
        return code == kExitOk ? kExitFailure : code;
    }
    return code;
}

// Runs one verb on the words after it: --help, its own options and the rest apart. Words
// starting with "--" are options until a "--"; a single "-" starts a query such as "-a b",
// so it is one of the rest.
int RunCommand(CliCommand& command, const std::vector<std::string>& words, CliContext& context) {
    const std::string where = "nemra-cli " + std::string(command.Name());
    const std::vector<CliOption> known = command.Options();
    CliArguments args;
    bool help = false;
    std::optional<std::string> unknown;
    bool optionsEnd = false;
    for (const std::string& word : words) {
        const auto shortForm = std::find_if(known.begin(), known.end(), [&](const CliOption& o) {
            return !o.shortName.empty() && o.shortName == word;
        });
        if (!optionsEnd && shortForm != known.end()) {
            args.options.emplace_back(shortForm->name);
        } else if (optionsEnd || word.rfind("--", 0) != 0) {
            args.positional.push_back(word);
        } else if (word == "--") {
            optionsEnd = true;
        } else if (word == "--help") {
            help = true;
        } else if (std::any_of(known.begin(), known.end(),
                               [&](const CliOption& o) { return o.name == word; })) {
            args.options.push_back(word);
        } else if (!unknown) {
            unknown = word;
        }
    }
    if (help) {
        PrintCommandHelp(command, context.out);
        return kExitOk;
    }
    if (unknown)
        return UsageHint(context.err, where, "unknown option " + Quoted(*unknown));
    return command.Run(args, context);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& defaultLibrary,
           std::ostream& out, std::ostream& err, const CliTerminal& terminal) {
    const Commands commands = MakeCommands();
    std::string library = defaultLibrary;
    std::size_t i = 0;
    for (; i < args.size() && IsOption(args[i]); ++i) {
        const std::string& word = args[i];
        if (word == "--help" || word == "-h") {
            PrintHelp(commands, out);
            return Finish(kExitOk, out, err);
        }
        if (word == "--version") {
            out << "nemra-cli " << kVersion << '\n';
            return Finish(kExitOk, out, err);
        }
        if (word == "--") {
            ++i;
            break;
        }
        if (word == kLibraryOption || word.rfind("--library=", 0) == 0) {
            const bool joined = word != kLibraryOption;
            if (!joined && i + 1 >= args.size())
                return UsageHint(err, "nemra-cli", "option '--library' needs a directory");
            library = joined ? word.substr(kLibraryOption.size() + 1) : args[++i];
            if (library.empty())
                return UsageHint(err, "nemra-cli", "option '--library' needs a directory");
            continue;
        }
        return UsageHint(err, "nemra-cli", "unknown option " + Quoted(word));
    }
    if (i >= args.size()) {
        PrintUsageLines(commands, err);
        err << "Try 'nemra-cli --help' for more information.\n";
        return kExitUsage;
    }
    for (const auto& c : commands) {
        if (c->Name() != args[i])
            continue;
        std::optional<ProgressLine> progress;
        CliContext context{library.empty() ? library : AbsoluteDirectory(library), out, err};
        if (terminal.stderrIsTerminal) {
            progress.emplace(err, terminal.columns);
            context.progress = [&progress](std::string_view status, std::string_view subject) {
                if (status.empty() && subject.empty()) {
                    progress->Clear();
                } else {
                    progress->Show(status, subject);
                }
            };
        }
        const std::vector<std::string> words(args.begin() + static_cast<long>(i) + 1, args.end());
        int code = kExitFailure;
        std::string failure;
        try {
            code = RunCommand(*c, words, context);
        } catch (const std::bad_alloc&) {
            failure = "out of memory";
        } catch (const std::system_error& e) {
            // What the system refused a verb that could not do without it (a thread, a lock).
            failure = PrintableText(e.what());
        }
        if (progress)
            progress->Clear();
        if (!failure.empty())
            err << "nemra-cli: " << failure << '\n';
        return Finish(code, out, err);
    }
    return UsageHint(err, "nemra-cli", "unknown command " + Quoted(args[i]));
}

}  // namespace nemra::cli
