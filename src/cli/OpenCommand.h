#pragma once

#include "cli/CliCommand.h"

namespace nemra::cli {

// open CATALOG PATH [--launch]: what the window program opens for the catalogued file PATH
// (folders below the root and the file's name joined by "/", compared ignoring case), with
// archives unpacked into the private temporary directory. Prints the native path of the
// target; the unpacked files stay for the caller. With --launch the target is also handed to
// the desktop with xdg-open. An archive that cannot be unpacked prints the program's message
// on stderr and exits 1; an archive without a document prints nothing and exits 0.
class OpenCommand : public CliCommand {
public:
    std::string_view Name() const override { return "open"; }
    std::string_view Synopsis() const override { return "CATALOG PATH [--launch]"; }
    std::string_view Summary() const override {
        return "print the file the window program would open for a catalogued file";
    }
    std::string_view Details() const override {
        return "Finds the catalogued file PATH (folder names and the file's name joined by\n"
               "\"/\", letter case ignored) and prints the native path of the document, or for\n"
               "an archive (a name ending in RAR or EXE) the path of the first file ending in\n"
               "DOC unpacked from it into a private directory inside $TEMP (else $TMPDIR, else\n"
               "/tmp). The unpacked files stay there for the caller.\n";
    }
    std::vector<CliOption> Options() const override {
        return {{"--launch", "also hand the path to xdg-open"}};
    }
    int Run(const CliArguments& args, CliContext& context) override;
};

}  // namespace nemra::cli
