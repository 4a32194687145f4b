#include "cli/OpenCommand.h"

#include <spawn.h>

#include <cstring>

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
#include "open/DocumentTarget.h"
#include "open/TempDirectory.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

extern char** environ;

namespace nemra::cli {
namespace {

// The folder and file that `path` names below `root`, ignoring case; false when there is none.
bool FindFile(CatalogFolder& root, const std::string& path, const CatalogFolder*& folder,
              const CatalogFile*& file) {
    std::vector<std::string> names;
    if (!CatalogPathNames(path, names) || names.empty())
        return false;
    const CatalogFolder* holder = FindFolderByNames(root, names, names.size() - 1);
    if (!holder)
        return false;
    for (const CatalogFile& f : holder->files) {
        if (EqualsNoCase(f.Name(), names.back())) {
            folder = holder;
            file = &f;
            return true;
        }
    }
    return false;
}

// Hands `target` to the desktop: xdg-open gets it as one argument of its own, no shell.
// Returns 0 or the error number of the failed start. The viewer is not waited for.
int Launch(const std::string& target) {
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    return ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
}

// The unpacking message with its lines printable. Its first line is the archive's path, which
// may hold a line break of its own; the others are the private directory and the code.
std::string PrintableMessage(const std::string& message, const std::string& archivePath) {
    std::string out;
    std::string_view rest = message;
    if (!archivePath.empty() && rest.substr(0, archivePath.size()) == archivePath &&
        rest.substr(archivePath.size(), 1) == "\n") {
        out = PrintableText(archivePath) + '\n';
        rest.remove_prefix(archivePath.size() + 1);
    }
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
        out += PrintableText(rest.substr(0, end)) + '\n';
        rest.remove_prefix(end + 1);
    }
    return out + PrintableText(rest);
}

}  // namespace

int OpenCommand::Run(const CliArguments& arguments, CliContext& context) {
    const std::vector<std::string>& args = arguments.positional;
    const bool launch = arguments.Has("--launch");
    if (args.size() != 2)
        return UsageError(*this, context);
    Catalog catalog;
    if (!LoadCatalogOrReport(args[0], catalog, context))
        return kExitFailure;

    const CatalogFolder* folder = nullptr;
    const CatalogFile* file = nullptr;
    if (!FindFile(catalog, args[1], folder, file)) {
        context.err << PrintableText(args[1]) << ": no such file in the catalog\n";
        return kExitFailure;
    }
    TempDirectory temp;
    const ExtractResult target = DocumentTarget(*folder, *file, temp);
    if (!target.message.empty()) {
        context.err << PrintableMessage(target.message, DocumentPath(*folder, *file)) << '\n';
        return kExitFailure;
    }
    if (target.document.empty())
        return kExitOk;
    temp.Keep();  // the caller uses the unpacked files
    // A name with a control character prints escaped: then it names no file, but the terminal
    // or a script reading lines is not fooled by it.
    context.out << PrintableText(target.document) << '\n';
    if (launch) {
        if (const int error = Launch(target.document); error != 0) {
            context.err << "cannot run xdg-open: " << std::strerror(error) << '\n';
            return kExitFailure;
        }
    }
    return kExitOk;
}

}  // namespace nemra::cli
