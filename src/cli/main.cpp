#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandTable.h"

namespace {

nemra::cli::CliTerminal StderrTerminal() {
    nemra::cli::CliTerminal terminal;
    terminal.stderrIsTerminal = ::isatty(STDERR_FILENO) == 1;
    winsize size{};
    if (terminal.stderrIsTerminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0) {
        terminal.columns = size.ws_col;
    }
    return terminal;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without --library the library is the directory that holds the catalog, as for the
    // window program.
    return nemra::cli::RunCli(args, std::string(), std::cout, std::cerr, StderrTerminal());
}
