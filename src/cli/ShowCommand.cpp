#include "cli/ShowCommand.h"

#include <cstdio>
#include <string>

#include "catalog/Catalog.h"
#include "cli/CliSupport.h"
#include "present/Message.h"
#include "text/Encoding.h"

namespace nemra::cli {
namespace {

struct Counts {
    std::size_t folders = 0;
    std::size_t files = 0;
};

void PrintMarks(std::ostream& out, const CatalogEntry& e) {
    if (!e.Complexes().empty()) {
        std::string numbers;
        for (std::size_t i = 0; i < e.Complexes().size(); ++i)
            numbers += (i ? ", " : "") + std::to_string(e.Complexes()[i]);
        out << "  " << PhraseText(Phrase::ShowComplexes, {numbers});
    }
    if (e.IsMissing())
        out << "  " << PhraseText(Phrase::ShowMissing);
    if (const unsigned other = e.flags & ~unsigned{ENTRY_MISSING}; other != 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%04x", other);
        out << "  " << PhraseText(Phrase::ShowFlags, {hex});
    }
    out << '\n';
}

// Each line of a description on a line of its own, marked with "| ".
void PrintDescription(std::ostream& out, std::string_view description, std::size_t indent) {
    std::size_t start = 0;
    while (start < description.size()) {
        std::size_t end = description.find('\n', start);
        if (end == std::string_view::npos)
            end = description.size();
        std::string_view line = description.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out << std::string(indent, ' ') << "| " << Printable1251(line) << '\n';
        start = end + 1;
    }
}

void PrintFolder(std::ostream& out, const CatalogFolder& folder, std::size_t indent,
                 Counts& counts) {
    ++counts.folders;
    // A trailing "/" marks a folder; a root named "/" already has one.
    out << std::string(indent, ' ') << Printable1251(folder.Name())
        << (folder.Name() == "/" ? "" : "/");
    PrintMarks(out, folder);
    PrintDescription(out, folder.Description(), indent + 2);
    for (const CatalogFile& file : folder.files) {
        ++counts.files;
        out << std::string(indent + 2, ' ') << Printable1251(file.Name());
        PrintMarks(out, file);
        PrintDescription(out, file.Description(), indent + 4);
    }
    for (const auto& child : folder.children)
        PrintFolder(out, *child, indent + 2, counts);
}

}  // namespace

int ShowCommand::Run(const CliArguments& args, CliContext& context) {
    if (args.positional.size() != 1)
        return UsageError(*this, context);
    Catalog catalog;
    if (!LoadCatalogOrReport(args.positional[0], catalog, context))
        return kExitFailure;

    Counts counts;
    PrintFolder(context.out, catalog, 0, counts);
    context.out << PhraseText(Phrase::ShowCategories) << '\n';
    for (const Category& c : catalog.categories) {
        context.out << "  " << c.number << ": " << Printable1251(c.text) << '\n';
    }
    context.out << PhraseText(Phrase::ShowTotals,
                              {std::to_string(counts.folders), std::to_string(counts.files),
                               std::to_string(catalog.categories.size())})
                << '\n';
    return kExitOk;
}

}  // namespace nemra::cli
