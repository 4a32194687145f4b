#include "cli/ReadCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "catalog/Catalog.h"
#include "catalog/LibraryDirectory.h"
#include "cli/CliSupport.h"
#include "index/ContentIndexPath.h"
#include "present/EditMessages.h"
#include "text/Encoding.h"
#include "tree/DirectoryReader.h"

namespace nemra::cli {
namespace {

// The folder that `path` names below the root ("Нормы/Часть 1", names ignoring case), or null.
CatalogFolder* FindFolder(Catalog& catalog, const std::string& path) {
    if (path == ".")
        return &catalog;
    std::vector<std::string> names;
    if (!CatalogPathNames(path, names))
        return nullptr;
    return FindFolderByNames(catalog, names, names.size());
}

}  // namespace

int ReadCommand::Run(const CliArguments& args, CliContext& context) {
    const std::vector<std::string>& positional = args.positional;
    const bool recursive = args.Has("--recursive");
    if (positional.size() < 2 || positional.size() > 3)
        return UsageError(*this, context);
    const std::string& catalogPath = positional[0];
    const std::string& folderPath = positional[1];
    const std::string& outPath = positional.size() == 3 ? positional[2] : catalogPath;

    Catalog catalog;
    struct stat st {};
    if (::stat(catalogPath.c_str(), &st) != 0 && errno == ENOENT) {
        NameRootAfterLibrary(catalog, catalogPath, context.libraryDir);
        catalog.RebuildFolders();
    } else if (!LoadCatalogOrReport(catalogPath, catalog, context)) {
        return kExitFailure;
    }

    CatalogFolder* folder = FindFolder(catalog, folderPath);
    if (!folder) {
        PrintMessage({MessageId::NoSuchFolderInCatalog, {folderPath}}, context);
        return kExitFailure;
    }
    DirectoryReader reader(catalog);
    for (const std::string& own : {catalogPath, outPath})
        reader.PassOverCatalogFiles(own, ContentIndexPath(own));
    reader.SetProgress([&context](const std::string& directory, std::size_t foldersRead) {
        context.progress(PhraseText(Phrase::ProgressFolders, {std::to_string(foldersRead)}),
                         PrintableText(directory));
    });
    const DirectoryReader::Result result =
        recursive ? reader.ReadRecursive(*folder) : reader.Read(*folder);
    context.progress({}, {});
    if (!result.listed) {
        PrintMessage(
            CannotReadDirectoryMessage(DirectoryReader::NativeDirectory(*folder), result.error),
            context);
        return kExitFailure;
    }
    for (const std::string& skipped : result.skipped) {
        PrintMessage({MessageId::SkippedName, {skipped}}, context);
    }
    catalog.RebuildFolders();
    if (!SaveCatalogOrReport(catalog, outPath, context))
        return kExitFailure;
    size_t files = 0;
    for (const CatalogFolder* f : catalog.folders)
        files += f->files.size();
    context.out << PhraseText(Phrase::ReadSummary,
                              {std::to_string(result.foldersRead),
                               std::to_string(catalog.folders.size()), std::to_string(files)})
                << '\n';
    return kExitOk;
}

}  // namespace nemra::cli
