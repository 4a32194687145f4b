#include "cli/SearchCommand.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "cli/CliSupport.h"
#include "cli/WriteInOrder.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndex.h"
#include "index/ContentIndexPath.h"
#include "index/IndexError.h"
#include "list/CatalogSearch.h"
#include "list/FolderPath.h"
#include "list/SearchQuery.h"
#include "list/SearchText.h"
#include "present/IndexMessages.h"
#include "present/SearchMessages.h"
#include "present/Titles.h"
#include "text/Encoding.h"
#include "thread/TryStartThread.h"

namespace nemra::cli {
namespace {

// The names of the folders below the root down to `folder`, each followed by "/", printable.
std::string LibraryFolderPath(const CatalogFolder& folder) {
    std::string path = FolderPathBelowRoot(folder);
    if (!path.empty())
        path += '/';
    return Printable1251(path);
}

// The names of the folders below the root, then the file's name, joined by "/".
std::string LibraryPath(const CatalogFolder& folder, std::string_view fileName) {
    return LibraryFolderPath(folder) + Printable1251(fileName);
}

// A line per match: its library path. A million matches make tens of megabytes of text, so
// the lines are made on all cores while this thread writes them.
void PrintPaths(const CatalogSearchResult& result, std::ostream& out) {
    const std::vector<FileRef>& matches = result.matches;
    constexpr std::size_t kLinesPerBlock = 1024;
    WriteInOrder(out, matches.size(), kLinesPerBlock, std::thread::hardware_concurrency(),
                 [&](std::size_t begin, std::size_t end, TextBlock& block) {
                     // The matches of a folder come together, so its part of the path is made
                     // once for them.
                     const CatalogFolder* folder = nullptr;
                     std::string folderPath;
                     for (std::size_t i = begin; i < end; ++i) {
                         const FileRef& match = matches[i];
                         if (match.folder != folder) {
                             folder = match.folder;
                             folderPath = LibraryFolderPath(*folder);
                         }
                         block.Append(folderPath);
                         // Fresh from the search, the reference still stands where it was made.
                         block.AppendPrintable1251(match.folder->files[match.index].Name());
                         block.Append('\n');
                     }
                 });
}

// Snippets are made this many at a time, on the index's threads, and printed as they come.
constexpr std::size_t kSnippetBatch = 64;

int SearchText(const std::string& catalogPath, const std::string& text, bool filesOnly,
               CliContext& context) {
    // The catalog is read on a thread of its own while the index is opened and searched, so
    // that a query costs about the longer of the two; what failed is told as it would be one
    // after the other, the catalog first.
    Catalog catalog;
    std::exception_ptr loadFailure;
    const auto load = [&] {
        try {
            LoadCatalog(catalogPath, catalog);
        } catch (...) {
            loadFailure = std::current_exception();
        }
    };
    std::thread loader = TryStartThread(load);
    const std::string indexPath = ContentIndexPath(catalogPath);
    std::optional<IndexError> error;
    std::unique_ptr<ContentIndex> index;
    std::optional<TextSearch> search;
    std::exception_ptr indexFailure;  // what no message is made of: it goes on, as it would
    try {
        index = ContentIndex::Open(indexPath, error);
        if (index)
            search = index->Search(SearchQuery::ForSearchText(text));
    } catch (const IndexError& e) {
        error = e;
    } catch (...) {
        indexFailure = std::current_exception();
    }
    if (loader.joinable())
        loader.join();
    else
        load();
    if (!FinishCatalogLoad(catalogPath, loadFailure, catalog, context))
        return kExitFailure;
    if (indexFailure)
        std::rethrow_exception(indexFailure);
    if (!index || !search) {
        PrintMessage(
            error ? IndexErrorMessage(*error) : NoContentIndexAtMessage(indexPath, catalogPath),
            context);
        return kExitFailure;
    }
    const CatalogTextSearchResult result = CatalogFilesFound(catalog, *index, std::move(*search));
    const std::vector<TextMatch>& matches = result.matches;
    std::vector<std::size_t> hits;
    for (std::size_t begin = 0; begin < matches.size(); begin += kSnippetBatch) {
        const std::size_t end = std::min(matches.size(), begin + kSnippetBatch);
        std::vector<TextSnippet> snippets;
        if (!filesOnly) {
            hits.clear();
            for (std::size_t i = begin; i < end; ++i)
                hits.push_back(matches[i].hit);
            snippets = result.search.Snippets(hits);
        }
        for (std::size_t i = begin; i < end; ++i) {
            context.out << LibraryPath(*matches[i].ref.folder, matches[i].ref.File()->Name());
            if (!filesOnly)
                context.out << '\t' << PrintableText(snippets[i - begin].text);
            context.out << '\n';
        }
    }
    context.out << ResultLine(result.matches.size(), result.documents) << '\n';
    if (result.matches.empty())
        PrintMessage(NoMatchMessage(text), context);
    return kExitOk;
}

}  // namespace

int SearchCommand::Run(const CliArguments& arguments, CliContext& context) {
    const std::vector<std::string>& args = arguments.positional;
    if (args.size() != 2)
        return UsageError(*this, context);
    std::string text = Utf8ToCp1251(args[1]);
    if (!CheckSearchText(text)) {
        PrintMessage(SearchTextTooShortMessage(), context);
        return kExitFailure;
    }
    if (arguments.Has("--text"))
        return SearchText(args[0], text, arguments.Has("--files-only"), context);
    Catalog catalog;
    if (!LoadCatalogOrReport(args[0], catalog, context))
        return kExitFailure;

    const std::optional<CatalogSearchResult> result = SearchCatalog(catalog, text);
    PrintPaths(*result, context.out);
    context.out << ResultLine(result->matches.size(), result->examined) << '\n';
    if (result->matches.empty())
        PrintMessage(NoMatchMessage(text), context);
    return kExitOk;
}

}  // namespace nemra::cli
