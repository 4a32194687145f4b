#include "cli/SaveCommand.h"

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"

namespace nemra::cli {

int SaveCommand::Run(const CliArguments& arguments, CliContext& context) {
    const std::vector<std::string>& args = arguments.positional;
    if (args.empty() || args.size() > 2)
        return UsageError(*this, context);
    Catalog catalog;
    if (!LoadCatalogOrReport(args[0], catalog, context))
        return kExitFailure;
    const std::string& out = args.size() == 2 ? args[1] : args[0];
    return SaveCatalogOrReport(catalog, out, context) ? kExitOk : kExitFailure;
}

}  // namespace nemra::cli
