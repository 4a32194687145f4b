#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// search CATALOG QUERY: the window's catalog search. QUERY (UTF-8) is trimmed and checked as
// the search box does; each matching file is printed on a line of its own, in catalog order,
// as its path below the library ("folder/subfolder/file"), then "Найдено N из M". Exits 0
// whether or not anything matched; when nothing did, the no-match message and its hint go to
// stderr as well. A query shorter than 3 characters prints the search box's refusal and exits 1.
class SearchCommand : public CliCommand {
public:
    std::string_view Name() const override { return "search"; }
    std::string_view Synopsis() const override { return "CATALOG QUERY"; }
    std::string_view Summary() const override { return "list the files that match a query"; }
    std::string_view Details() const override {
        return "Prints the path below the library of every file whose name or description\n"
               "matches QUERY, in catalog order, then the count. QUERY: words and \"quoted\n"
               "phrases\" (substrings, letter case ignored), | or, & and (also implied by a\n"
               "blank), - or ! not, parentheses; at least 3 characters.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
