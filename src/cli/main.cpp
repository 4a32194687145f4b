#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandTable.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Without --library the library is the directory that holds the catalog, as for the
    // window program.
    return nemra::cli::RunCli(args, std::string(), std::cout, std::cerr);
}
