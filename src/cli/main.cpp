#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

// A search can print tens of megabytes. Through a pipe of the default 64 KiB its reader is
// woken every 64 KiB; a larger pipe lets both sides work in larger steps. Nothing depends on
// it: where the system refuses, the pipe stays as it is.
void WidenStdoutPipe() {
#ifdef F_SETPIPE_SZ
    constexpr int kPipeBytes = 1 << 20;
    struct stat status {};
    if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISFIFO(status.st_mode))
        return;
    const int size = ::fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    if (size >= 0 && size < kPipeBytes)
        ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    WidenStdoutPipe();
    // Without --library the library is the directory that holds the catalog, as for the
    // window program.
    return nemra::cli::RunCli(args, std::string(), std::cout, std::cerr, StderrTerminal());
}
