#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// search CATALOG QUERY: the window's catalog search. QUERY (UTF-8) is trimmed and checked as
// the search box does; each matching file is printed on a line of its own, in catalog order,
// as its path below the library ("folder/subfolder/file"), then "Найдено N из M". Exits 0
// whether or not anything matched; when nothing did, the no-match message and its hint go to
// stderr as well. A query shorter than 3 characters prints the search box's refusal and exits 1.
// With --text the query goes to the content index instead (nemra-cli index): the files whose
// text, name or description holds the words (in any of their forms), best first, each as its
// path, a tab and a snippet of its text around the match; the count is of the documents in the
// index; with -l (--files-only) the paths alone. Without an index it says how to build one and
// exits 1.
class SearchCommand : public CliCommand {
public:
    std::string_view Name() const override { return "search"; }
    std::string_view Synopsis() const override { return "CATALOG QUERY [--text [-l]]"; }
    std::string_view Summary() const override { return "list the files that match a query"; }
    std::string_view Details() const override {
        return "Prints the path below the library of every file whose name or description\n"
               "matches QUERY, in catalog order, then the count. QUERY: words and \"quoted\n"
               "phrases\" (substrings, letter case ignored), | or, & and (also implied by a\n"
               "blank), - or ! not, parentheses; at least 3 characters.\n"
               "With --text, searches the documents' text in the content index built by\n"
               "'nemra-cli index CATALOG': a word matches its forms (кровля: кровли,\n"
               "кровлей), a phrase its words in order. Prints the best matches first, each\n"
               "with a tab and a snippet of its text, then the count of the index; with\n"
               "-l, the paths alone.\n";
    }
    std::vector<CliOption> Options() const override {
        return {{"--text", "search the documents' text in the content index"},
                {"--files-only", "with --text, print the paths alone, no snippets", "-l"}};
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
