#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>
#include <vector>

#include "catalog/FileIo.h"
#include "cli/CommandTable.h"

namespace {

// The directory of the running executable: the default library, as for the window program.
std::string ExecutableDirectory(const char* argv0) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return nemra::DirectoryOf(n > 0 ? std::string(buf, static_cast<size_t>(n))
                                    : std::string(argv0));
}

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
    return nemra::cli::RunCli(args, ExecutableDirectory(argv[0]), std::cout, std::cerr,
                              StderrTerminal());
}
