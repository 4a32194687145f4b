// How much of a document's text the content index holds, against the text a reference
// extractor gives: both texts go through the index's own term generator (tokenizer and
// stemmer), and the distinct terms are compared. bench/measure-words.sh runs it on a corpus of
// real documents. Usage:
//   nemra-words DOCUMENT REFERENCE-TEXT [--missing N] [--extra N]
// prints one line of tab-separated fields: the extraction's status, the terms of ours, of the
// reference and of both, recall, precision and the extraction's reason (empty when it is
// "ok"); then, with --missing or --extra, up to N of the
// reference's terms ours lacks, or of ours the reference lacks, one a line after a "-" or "+".
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

#include <xapian.h>

#include "index/ExtractText.h"
#include "index/IndexSchema.h"

namespace {

std::set<std::string> TermsOf(const std::string& utf8) {
    Xapian::TermGenerator generator = nemra::index_schema::MakeTermGenerator();
    Xapian::Document document;
    generator.set_document(document);
    generator.index_text(utf8);
    std::set<std::string> terms;
    for (auto t = document.termlist_begin(); t != document.termlist_end(); ++t)
        terms.insert(*t);
    return terms;
}

void PrintSome(const std::set<std::string>& from, const std::set<std::string>& without, long most,
               char mark) {
    for (const std::string& term : from) {
        if (most <= 0)
            return;
        if (without.count(term) == 0) {
            std::cout << mark << ' ' << term << '\n';
            --most;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: nemra-words DOCUMENT REFERENCE-TEXT [--missing N] [--extra N]\n";
        return 2;
    }
    long missing = 0;
    long extra = 0;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--missing") {
            missing = std::strtol(argv[i + 1], nullptr, 10);
        } else if (option == "--extra") {
            extra = std::strtol(argv[i + 1], nullptr, 10);
        } else {
            std::cerr << "nemra-words: unknown option " << option << '\n';
            return 2;
        }
    }
    std::ifstream referenceFile(argv[2], std::ios::binary);
    if (!referenceFile) {
        std::cerr << "nemra-words: cannot read " << argv[2] << '\n';
        return 1;
    }
    const std::string reference{std::istreambuf_iterator<char>(referenceFile),
                                std::istreambuf_iterator<char>()};
    const nemra::ExtractedText text = nemra::ExtractText(argv[1]);

    const std::set<std::string> ours = TermsOf(text.text);
    const std::set<std::string> theirs = TermsOf(reference);
    std::size_t both = 0;
    for (const std::string& term : ours)
        both += theirs.count(term);
    const double recall = theirs.empty() ? 1.0 : double(both) / double(theirs.size());
    const double precision = ours.empty() ? 1.0 : double(both) / double(ours.size());
    std::printf("%s\t%zu\t%zu\t%zu\t%.4f\t%.4f\t%s\n", nemra::ExtractStatusName(text.status),
                ours.size(), theirs.size(), both, recall, precision, text.reason.c_str());
    PrintSome(theirs, ours, missing, '-');
    PrintSome(ours, theirs, extra, '+');
    return 0;
}
