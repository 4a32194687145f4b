#include "cli/SearchCommand.h"

#include <string>
#include <string_view>

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
#include "list/CatalogSearch.h"
#include "list/NoMatchMessage.h"
#include "list/SearchText.h"
#include "text/Encoding.h"

namespace nemra::cli {
namespace {

// The names of the folders below the root, then the file's name, joined by "/".
std::string LibraryPath(const CatalogFolder& folder, std::string_view fileName) {
    std::string path(fileName);
    for (const CatalogFolder* f = &folder; f && f->parent; f = f->parent) {
        path = std::string(f->Name()) + "/" + path;
    }
    return Printable1251(path);
}

}  // namespace

int SearchCommand::Run(const CliArguments& arguments, CliContext& context) {
    const std::vector<std::string>& args = arguments.positional;
    if (args.size() != 2)
        return UsageError(*this, context);
    std::string text = Utf8ToCp1251(args[1]);
    if (!CheckSearchText(text)) {
        context.err << Cp1251ToUtf8(SearchTextTooShortMessage()) << '\n';
        return kExitFailure;
    }
    Catalog catalog;
    if (!LoadCatalogOrReport(args[0], catalog, context))
        return kExitFailure;

    const std::optional<CatalogSearchResult> result = SearchCatalog(catalog, text);
    for (const FileRef& match : result->matches) {
        context.out << LibraryPath(*match.folder, match.File()->Name()) << '\n';
    }
    context.out << Cp1251ToUtf8(result->title) << '\n';
    if (result->matches.empty())
        context.err << Cp1251ToUtf8(NoMatchMessage(text)) << '\n';  // its hint is digits and "-"
    return kExitOk;
}

}  // namespace nemra::cli
