#include "cli/IndexCommand.h"

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "text/Encoding.h"

namespace nemra::cli {

int IndexCommand::Run(const CliArguments& arguments, CliContext& context) {
    const std::vector<std::string>& args = arguments.positional;
    if (args.size() != 1)
        return UsageError(*this, context);
    Catalog catalog;
    if (!LoadCatalogOrReport(args[0], catalog, context))
        return kExitFailure;
    const std::string indexPath = ContentIndexPath(args[0]);
    const std::vector<IndexSource> sources = CollectIndexSources(catalog);

    IndexSummary summary;
    try {
        summary = BuildContentIndex(indexPath, sources, {}, [&context](const IndexProgress& p) {
            context.progress(
                std::to_string(p.done) + " of " + std::to_string(p.total) + " files read; ",
                PrintableText(p.current));
        });
    } catch (const IndexError& e) {
        context.progress({}, {});
        context.err << PrintableText(e.what()) << '\n';
        return kExitFailure;
    }
    context.progress({}, {});

    for (const IndexFailure& f : summary.failed) {
        context.err << PrintableText(f.key) << ": " << f.status;
        if (!f.reason.empty())
            context.err << ": " << PrintableText(f.reason);
        context.err << '\n';
    }
    context.out << PrintableText(indexPath) << ": " << summary.documents << " documents, "
                << summary.archives << " of them archives, " << summary.textBytes
                << " bytes of text\n";
    context.out << summary.read << " files read, " << summary.refreshed << " renewed, "
                << summary.unchanged << " unchanged, " << summary.removed << " removed; "
                << summary.absent << " catalogued files not on disk\n";
    if (summary.outside > 0) {
        context.out << summary.outside
                    << " files not read: through a link they lie outside the library\n";
    }
    if (!summary.failures.empty()) {
        context.out << "not read whole:";
        const char* separator = " ";
        for (const auto& [status, count] : summary.failures) {
            context.out << separator << count << ' ' << status;
            separator = ", ";
        }
        context.out << '\n';
    }
    return kExitOk;
}

}  // namespace nemra::cli
