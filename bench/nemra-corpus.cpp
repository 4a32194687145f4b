// Writes the corpus that the content-search measurements run on. Usage:
//   nemra-corpus DIR [FILES [SEED]]      (10 000 files, seed 1 by default)
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "ContentCorpus.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: nemra-corpus DIR [FILES [SEED]]\n";
        return 2;
    }
    const std::size_t files = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
    try {
        const std::size_t bytes = nemra::WriteContentCorpus(argv[1], files, seed);
        std::cout << files << " files, " << bytes << " bytes in " << argv[1] << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
