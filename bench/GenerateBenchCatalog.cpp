// Writes a generated catalog for timing other programs against nemra-cli: the catalog file
// with its two listings beside it, and a file of every file's lower-cased match text in
// catalog order, each ended by a NUL byte (what a search reads, as plain bytes for `grep -z`;
// a description may hold line breaks, so a line is not a file).
// Usage: nemra_bench_generate FILES OUT.nm OUT-TEXTS [SEED]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "list/MatchText.h"
#include "support/CatalogGenerator.h"
#include "text/CaseFolding.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::cerr << "usage: nemra_bench_generate FILES OUT.nm OUT-TEXTS [SEED]\n";
        return 2;
    }
    try {
        const std::size_t files = std::stoul(argv[1]);
        const unsigned seed = argc == 5 ? static_cast<unsigned>(std::stoul(argv[4])) : 2026;
        nemra::Catalog catalog;
        nemra::GenerateCatalog(catalog, files, seed);
        catalog.SetName("/media/cdrom");
        nemra::SaveCatalog(catalog, argv[2]);

        std::string texts;
        for (const nemra::CatalogFolder* folder : catalog.folders) {
            for (const nemra::CatalogFile& file : folder->files) {
                texts += nemra::ToLowerCp1251(nemra::MatchText(file));
                texts += '\0';
            }
        }
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out || std::fwrite(texts.data(), 1, texts.size(), out) != texts.size() ||
            std::fclose(out) != 0) {
            std::perror(argv[3]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "nemra_bench_generate: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
