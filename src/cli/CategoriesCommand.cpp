/*
 * Replaces a catalog's category table with one read from a category file, then saves the catalog.
 * The arguments are the catalog, the category file and an optional output path. A failure to load
 * either, or a rejected category file, returns before anything is saved.
 */
#include "cli/CategoriesCommand.h"

#include "catalog/Catalog.h"
#include "catalog/CategoryImport.h"
#include "cli/CliSupport.h"
#include "present/CatalogMessages.h"

namespace nemra::cli {

int CategoriesCommand::Run(const CliArguments& arguments, CliContext& context) {
    const std::vector<std::string>& args = arguments.positional;
    if (args.size() < 2 || args.size() > 3)
        return UsageError(*this, context);
    Catalog catalog;
    if (!LoadCatalogOrReport(args[0], catalog, context))
        return kExitFailure;
    CategoryImport import;
    try {
        import = LoadCategoryFile(args[1]);
    } catch (const std::exception& e) {
        PrintMessage(FileFailureMessage(FileTask::Read, args[1], e), context);
        return kExitFailure;
    }
    if (!import.accepted) {
        PrintMessage(SuspiciousCategoryFileMessage(import), context);
        return kExitFailure;
    }
    catalog.categories = std::move(import.table);
    // Without a third argument the result goes back over the catalog that was loaded.
    const std::string& out = args.size() == 3 ? args[2] : args[0];
    return SaveCatalogOrReport(catalog, out, context) ? kExitOk : kExitFailure;
}

}  // namespace nemra::cli
