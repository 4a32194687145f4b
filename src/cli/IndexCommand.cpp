/*
 * Loads the catalog, collects its index sources and hands them to BuildContentIndex, whose
 * callback feeds the progress line, then prints the documents that failed on stderr and the result
 * on stdout.
 */
#include "cli/IndexCommand.h"

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "present/IndexMessages.h"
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
            context.progress(PhraseText(Phrase::ProgressFiles,
                                        {std::to_string(p.done), std::to_string(p.total)}),
                             PrintableText(p.current));
        });
    } catch (const IndexError& e) {
        // Only IndexError is worded here; other exceptions pass on to RunCli, which clears the
        // line itself.
        context.progress({}, {});
        PrintMessage(IndexErrorMessage(e), context);
        return kExitFailure;
    }
    context.progress({}, {});

    // Documents that failed are reported but do not change the exit code: once the index is built
    // the verb returns 0, even if this list is long.
    for (const IndexFailure& f : summary.failed)
        PrintMessage(IndexFailureMessage(f), context);
    PrintMessage({MessageId::IndexWritten, {indexPath}}, context.out);
    PrintMessage(IndexSummaryMessage(summary), context.out);
    return kExitOk;
}

}  // namespace nemra::cli
