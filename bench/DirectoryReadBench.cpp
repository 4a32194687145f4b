// Reading a directory of new files into a folder, against listing the same directory alone.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/Catalog.h"
#include "tree/DirectoryReader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100000;

// A directory of kFiles empty files, made once per run and removed at exit.
class FileDirectory {
public:
    FileDirectory() {
        std::string pattern = (fs::temp_directory_path() / "nemra-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        fs::create_directory(m_root / "DOCS");
        char name[64];
        for (int i = 0; i < kFiles; ++i) {
            // Scattered names, so the listing order is not already name order.
            std::snprintf(name, sizeof name, "%08X_norm.doc",
                          static_cast<unsigned>(i) * 2654435761u);
            const int fd = ::open((m_root / "DOCS" / name).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0)
                std::abort();
            ::close(fd);
        }
    }
    ~FileDirectory() { fs::remove_all(m_root); }
    const fs::path& Root() const { return m_root; }

private:
    fs::path m_root;
};

const FileDirectory& Directory() {
    static FileDirectory dir;
    return dir;
}

void BM_ListDirectory(benchmark::State& state) {
    const std::string path = (Directory().Root() / "DOCS").string();
    for (auto _ : state) {
        DIR* d = ::opendir(path.c_str());
        size_t n = 0;
        while (const dirent* e = ::readdir(d)) {
            benchmark::DoNotOptimize(e->d_name[0]);
            ++n;
        }
        ::closedir(d);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ReadNewFiles(benchmark::State& state) {
    const std::string root = Directory().Root().string();
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = std::make_unique<nemra::Catalog>();
        catalog->name = root;
        nemra::CatalogFolder* folder = catalog->FindOrCreateFolder(root + "\\DOCS");
        state.ResumeTiming();
        const auto result = nemra::DirectoryReader(*catalog).Read(*folder);
        if (result.addedFiles != kFiles)
            state.SkipWithError("not every file was read");
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ReadAgainUnchanged(benchmark::State& state) {
    const std::string root = Directory().Root().string();
    nemra::Catalog catalog;
    catalog.name = root;
    nemra::CatalogFolder* folder = catalog.FindOrCreateFolder(root + "\\DOCS");
    nemra::DirectoryReader reader(catalog);
    reader.Read(*folder);
    for (auto _ : state) {
        const auto result = reader.Read(*folder);
        if (result.addedFiles != 0)
            state.SkipWithError("files were added twice");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_ListDirectory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNewFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAgainUnchanged)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
