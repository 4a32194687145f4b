#include "cli/CliSupport.h"

#include <stdexcept>

#include "catalog/CatalogStorage.h"
#include "catalog/LibraryDirectory.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra::cli {

bool LoadCatalogOrReport(const std::string& path, Catalog& catalog, CliContext& context) {
    try {
        LoadCatalog(path, catalog);
    } catch (const std::exception& e) {
        // CatalogFormatError and FileError both carry the message to show; it names the file.
        context.err << PrintableText(e.what()) << '\n';
        return false;
    }
    NameRootAfterLibrary(catalog, path, context.libraryDir);
    return true;
}

bool SaveCatalogOrReport(Catalog& catalog, const std::string& path, CliContext& context) {
    try {
        SaveCatalog(catalog, path);
    } catch (const std::exception& e) {
        context.err << PrintableText(e.what()) << '\n';
        return false;
    }
    return true;
}

bool CatalogPathNames(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > pos) {
            bool exact = false;
            names.push_back(Utf8ToCp1251(path.substr(pos, slash - pos), &exact));
            if (!exact)
                return false;
        }
        pos = slash + 1;
    }
    return true;
}

CatalogFolder* FindFolderByNames(CatalogFolder& root, const std::vector<std::string>& names,
                                 std::size_t count) {
    CatalogFolder* folder = &root;
    for (std::size_t i = 0; i < count && folder; ++i) {
        CatalogFolder* next = nullptr;
        for (const auto& child : folder->children) {
            if (EqualsNoCase(child->name, names[i])) {
                next = child.get();
                break;
            }
        }
        folder = next;
    }
    return folder;
}

std::string Printable1251(std::string_view cp1251) {
    return PrintableText(Cp1251ToUtf8(cp1251));
}

int UsageError(const CliCommand& command, CliContext& context) {
    context.err << "usage: nemra-cli [--library DIR] " << command.Name() << ' '
                << command.Synopsis() << '\n';
    return kExitUsage;
}

}  // namespace nemra::cli
