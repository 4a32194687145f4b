#include "cli/CliSupport.h"

#include <stdexcept>

#include "catalog/CatalogStorage.h"
#include "text/Encoding.h"

namespace nemra::cli {

bool LoadCatalogOrReport(const std::string& path, Catalog& catalog, CliContext& context) {
    try {
        LoadCatalog(path, catalog);
    } catch (const std::exception& e) {
        // CatalogFormatError and FileError both carry the message to show.
        context.err << e.what() << '\n';
        return false;
    }
    catalog.name = Utf8ToCp1251(context.libraryDir);
    return true;
}

bool SaveCatalogOrReport(Catalog& catalog, const std::string& path, CliContext& context) {
    try {
        SaveCatalog(catalog, path);
    } catch (const std::exception& e) {
        context.err << e.what() << '\n';
        return false;
    }
    return true;
}

int UsageError(const CliCommand& command, CliContext& context) {
    context.err << "usage: nemra-cli [--library DIR] " << command.Name() << ' '
                << command.Synopsis() << '\n';
    return kExitUsage;
}

}  // namespace nemra::cli
