#include "cli/OpenCommand.h"

#include <spawn.h>

#include <cstring>

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
#include "open/DocumentTarget.h"
#include "open/TempDirectory.h"
#include "present/DocumentMessages.h"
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
        PrintMessage({MessageId::NoSuchFileInCatalog, {args[1]}}, context);
        return kExitFailure;
    }
    TempDirectory temp;
    const ExtractResult target = DocumentTarget(*folder, *file, temp);
    if (target.failure) {
        PrintMessage(ArchiveFailureMessage(*target.failure), context);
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
            PrintMessage(DocumentFailureMessage(target.document, DocumentProblem::ViewerNotStarted,
                                                std::string("xdg-open: ") + std::strerror(error)),
                         context);
            return kExitFailure;
        }
    }
    return kExitOk;
}

}  // namespace nemra::cli
