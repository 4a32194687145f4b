#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// index CATALOG: builds or brings up to date the content index beside the catalog
// ("nemra.nm" gives "nemra.idx/"): the text of every catalogued file present on disk, archives
// unpacked entry by entry. A second run reads only what changed. Prints the summary on stdout
// and every document whose text could not be read whole on stderr, one line each; exits 1 when
// the index cannot be written.
class IndexCommand : public CliCommand {
public:
    std::string_view Name() const override { return "index"; }
    std::string_view Synopsis() const override { return "CATALOG"; }
    std::string_view Summary() const override {
        return "build the index of the documents' text for search --text";
    }
    std::string_view Details() const override {
        return "Builds the content index beside CATALOG (nemra.nm: nemra.idx/) from the text\n"
               "of every catalogued file present on disk: RTF, Word (.doc, .docx), .odt, PDF\n"
               "and plain text, also inside RAR and self-extracting archives. A second run\n"
               "reads again only files whose size or modification time changed, and drops\n"
               "the documents of files gone from the catalog or the disk. Prints a summary;\n"
               "files that could not be read whole are listed on stderr with the reason.\n";
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
