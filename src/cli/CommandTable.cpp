/*
 * Turns a command line into one verb's run and an exit code. RunCli reads the options before the
 * verb, finds the verb by name and prepares its context; RunCommand then sorts the remaining words
 * into options and positionals and prints the verb's help, refuses an unknown option or calls Run.
 * A std::exception that leaves the verb becomes a message in RunCli, after the progress line has
 * been erased. Help, version and verb runs end in Finish, which can still turn success into
 * failure when output was lost.
 */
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
#include "present/Message.h"
#include "text/Encoding.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

namespace nemra::cli {

// A verb is reachable only when it is listed here: the usage lines, the help and the lookup in
// RunCli all walk this list.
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
    out << PhraseText(Phrase::Usage) << '\n';
    for (const auto& c : commands) {
        out << "  nemra-cli [--library БИБЛИОТЕКА] " << c->Name() << ' ' << c->Synopsis() << '\n';
    }
}

void PrintHelp(const Commands& commands, std::ostream& out) {
    out << PhraseText(Phrase::Usage)
        << " nemra-cli [--library БИБЛИОТЕКА] КОМАНДА АРГУМЕНТЫ...\n"
           "               nemra-cli КОМАНДА --help\n"
           "               nemra-cli --help | --version\n"
           "\n"
           "Показывает каталог библиотеки нормативных документов (файл .nm), ищет в нём и в\n"
           "текстах документов, ведёт каталог вместе с библиотекой, которую он описывает.\n"
           "\n"
           "Команды:\n";
    for (const auto& c : commands) {
        out << "  " << c->Name() << ' ' << c->Synopsis() << "\n      " << c->Summary() << '\n';
    }
    out << "\n"
           "Ключи:\n"
           "  --library БИБЛИОТЕКА  папка библиотеки, в которой лежат документы каталога\n"
           "                        (без ключа: папка, в которой лежит файл каталога)\n"
           "  -h, --help            вывести эту справку и выйти\n"
           "  --version             вывести версию и выйти\n"
           "\n"
           "Код возврата: 0 — успех, 1 — ошибка (сообщение выводится в stderr),\n"
           "2 — неверный вызов.\n";
}

void PrintCommandHelp(const CliCommand& command, std::ostream& out) {
    out << PhraseText(Phrase::Usage) << " nemra-cli [--library БИБЛИОТЕКА] " << command.Name()
        << ' ' << command.Synopsis() << "\n\n"
        << command.Details() << "\nКлючи:\n";
    std::vector<CliOption> options = command.Options();
    // RunCommand handles --help itself and Options() leaves it out, so it is added for display.
    // The list is therefore never empty.
    options.push_back({"--help", "вывести эту справку и выйти"});
    std::size_t width = 0;
    const auto shown = [](const CliOption& o) {
        return o.shortName.empty() ? std::string(o.name)
                                   : std::string(o.shortName) + ", " + std::string(o.name);
    };
    // Widths are counted in bytes, which match columns as long as option names are ASCII. Beside
    // "-r, --recursive" (15 bytes), "--help" (6) is followed by 15 - 6 + 2 = 11 spaces.
    for (const CliOption& o : options)
        width = std::max(width, shown(o).size());
    for (const CliOption& o : options) {
        const std::string name = shown(o);
        out << "  " << name << std::string(width - name.size() + 2, ' ') << o.help << '\n';
    }
}

// A wrong word on the command line: the error and a one-line hint, exit 2.
int UsageHint(std::ostream& err, const std::string& where, MessageId id,
              const std::string& word = {}) {
    err << MessageText({id, {where, word}}, PrintableText) << '\n'
        << PhraseText(Phrase::TryHelp, {where}) << '\n';
    return kExitUsage;
}

// nemra-cli's own failures, which no verb reports: "nemra-cli: " and the words of the row.
void PrintProgramFailure(std::ostream& err, const Message& message) {
    err << "nemra-cli: " << MessageText(message, PrintableText) << '\n';
    if (!message.details.empty())
        err << PrintableText(message.details) << '\n';
}

bool IsOption(std::string_view word) {
    // A lone "-" is no option, so before the verb it ends the option loop and is looked up as a
    // verb name.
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
            // With "/home" as base, "docs" becomes "/home/docs"; with "/" it becomes "/docs",
            // without a doubled slash.
            path = base + (base == "/" ? "" : "/") + path;
        }
    }
    // Stopping at one character keeps "/" itself from becoming empty, which would mean that no
    // library was given.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// What a verb printed is its result: output lost on the way is a failure.
int Finish(int code, std::ostream& out, std::ostream& err) {
    // Flushing brings out a write error that buffering has hidden so far, and a stream that failed
    // earlier counts too. Only success is changed to 1; a code such as 2 stays as it is.
    if (!out.flush()) {
        PrintProgramFailure(err, {MessageId::CannotWriteOutput});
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
            // The long name is stored whichever form was typed, so a verb asks Has() for that one
            // only: "-r" arrives as "--recursive".
            args.options.emplace_back(shortForm->name);
        } else if (optionsEnd || word.rfind("--", 0) != 0) {
            args.positional.push_back(word);
        } else if (word == "--") {
            // Only the first "--" is dropped. The test of optionsEnd above comes earlier, so a
            // second "--", or a "--help" after the first, is positional.
            optionsEnd = true;
        } else if (word == "--help") {
            help = true;
        } else if (std::any_of(known.begin(), known.end(),
                               [&](const CliOption& o) { return o.name == word; })) {
            args.options.push_back(word);
        } else if (!unknown) {
            // Keeps the first unknown option for the message and goes on reading, since a --help
            // further on still takes precedence.
            unknown = word;
        }
    }
    if (help) {
        PrintCommandHelp(command, context.out);
        return kExitOk;
    }
    if (unknown)
        return UsageHint(context.err, where, MessageId::UnknownOption, *unknown);
    return command.Run(args, context);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& defaultLibrary,
           std::ostream& out, std::ostream& err, const CliTerminal& terminal) {
    const Commands commands = MakeCommands();
    std::string library = defaultLibrary;
    std::size_t i = 0;
    // Stops with `i` at the verb, or at args.size() when there is none.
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
            // Steps past "--", so the next word is taken as the verb even if it starts with "-".
            ++i;
            break;
        }
        if (word == kLibraryOption || word.rfind("--library=", 0) == 0) {
            const bool joined = word != kLibraryOption;
            if (!joined && i + 1 >= args.size())
                return UsageHint(err, "nemra-cli", MessageId::LibraryNeedsDirectory);
            // For "--library=/docs" the substr starts at 9 + 1 = 10 and gives "/docs". In the
            // two-word form ++i consumes the directory, whatever it starts with, and the loop then
            // moves past it. A repeated option replaces the earlier value.
            library = joined ? word.substr(kLibraryOption.size() + 1) : args[++i];
            // An empty value is refused because an empty library already means the catalog's own
            // directory.
            if (library.empty())
                return UsageHint(err, "nemra-cli", MessageId::LibraryNeedsDirectory);
            continue;
        }
        return UsageHint(err, "nemra-cli", MessageId::UnknownOption, word);
    }
    if (i >= args.size()) {
        PrintUsageLines(commands, err);
        err << PhraseText(Phrase::TryHelp, {"nemra-cli"}) << '\n';
        return kExitUsage;
    }
    for (const auto& c : commands) {
        if (c->Name() != args[i])
            continue;
        // Declared before `context`, whose callback holds a reference to it, so it outlives that
        // callback. It stays empty when stderr is no terminal, and the context then keeps its
        // default callback that does nothing.
        std::optional<ProgressLine> progress;
        // An empty library must stay empty: AbsoluteDirectory would turn it into the working
        // directory.
        CliContext context{library.empty() ? library : AbsoluteDirectory(library), out, err};
        if (terminal.stderrIsTerminal) {
            progress.emplace(err, terminal.columns);
            context.progress = [&progress](std::string_view status, std::string_view subject) {
                // Two empty strings are the verb's sign that its work is done.
                if (status.empty() && subject.empty()) {
                    progress->Clear();
                } else {
                    progress->Show(status, subject);
                }
            };
        }
        const std::vector<std::string> words(args.begin() + static_cast<long>(i) + 1, args.end());
        // Stays a failure when the verb throws, since the assignment below is then never reached.
        int code = kExitFailure;
        // What no verb foresaw ends the run with a message, never with an abort.
        std::optional<Message> failure;
        // The handlers go from special to general: bad_alloc and system_error both derive from
        // std::exception, so its handler has to be last.
        try {
            code = RunCommand(*c, words, context);
        } catch (const std::bad_alloc&) {
            failure = Message{MessageId::OutOfMemory};
        } catch (const std::system_error& e) {
            // What the system refused a verb that could not do without it (a thread, a lock).
            failure = Message{MessageId::SystemRefused, {}, {}, e.what()};
        } catch (const std::exception& e) {
            failure = Message{MessageId::UnexpectedError, {}, {}, e.what()};
        }
        // A verb that threw may have left its line on the terminal, and the message below goes to
        // the same stream. After a verb that cleared it, this does nothing.
        if (progress)
            progress->Clear();
        if (failure)
            PrintProgramFailure(err, *failure);
        return Finish(code, out, err);
    }
    return UsageHint(err, "nemra-cli", MessageId::UnknownCommand, args[i]);
}

}  // namespace nemra::cli
