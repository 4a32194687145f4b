#include "cli/ReadCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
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

// A name from the disk on one line of a terminal: control characters and bytes that are not
// UTF-8 become "?".
std::string PrintableLine(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        size_t len = b < 0x80             ? 1
                     : (b & 0xE0) == 0xC0 ? 2
                     : (b & 0xF0) == 0xE0 ? 3
                     : (b & 0xF8) == 0xF0 ? 4
                                          : 0;
        bool ok = len != 0 && i + len <= name.size();
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        const bool control =
            (len == 1 && (b < 0x20 || b == 0x7F)) ||
            (len == 2 && b == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0);
        out += control ? std::string("?") : name.substr(i, len);
        i += len;
    }
    return out;
}

}  // namespace

int ReadCommand::Run(const std::vector<std::string>& args, CliContext& context) {
    std::vector<std::string> positional;
    bool recursive = false;
    for (const std::string& a : args) {
        if (a == "--recursive") {
            recursive = true;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2 || positional.size() > 3)
        return UsageError(*this, context);
    const std::string& catalogPath = positional[0];
    const std::string& folderPath = positional[1];
    const std::string& outPath = positional.size() == 3 ? positional[2] : catalogPath;

    Catalog catalog;
    struct stat st {};
    if (::stat(catalogPath.c_str(), &st) != 0 && errno == ENOENT) {
        catalog.name = Utf8ToCp1251(LibraryDirFor(context, catalogPath));
        catalog.RebuildFolders();
    } else if (!LoadCatalogOrReport(catalogPath, catalog, context)) {
        return kExitFailure;
    }

    CatalogFolder* folder = FindFolder(catalog, folderPath);
    if (!folder) {
        context.err << folderPath << ": no such folder in the catalog\n";
        return kExitFailure;
    }
    DirectoryReader reader(catalog);
    const DirectoryReader::Result result =
        recursive ? reader.ReadRecursive(*folder) : reader.Read(*folder);
    if (!result.listed) {
        context.err << PrintableLine(DirectoryReader::NativeDirectory(*folder)) << ": "
                    << std::strerror(result.error) << '\n';
        return kExitFailure;
    }
    for (const std::string& skipped : result.skipped) {
        context.err << "skipped: " << PrintableLine(skipped) << '\n';
    }
    catalog.RebuildFolders();
    if (!SaveCatalogOrReport(catalog, outPath, context))
        return kExitFailure;
    size_t files = 0;
    for (const CatalogFolder* f : catalog.folders)
        files += f->files.size();
    context.out << result.foldersRead << " folders read; the catalog holds "
                << catalog.folders.size() << " folders and " << files << " files\n";
    return kExitOk;
}

}  // namespace nemra::cli
