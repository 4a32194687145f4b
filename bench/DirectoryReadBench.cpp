// Reading a directory of new files, or of new subdirectories, into a folder, against listing
// the same directory alone.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "catalog/Catalog.h"
#include "tree/DirectoryReader.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100000;

// Scattered names, so the listing order is not already name order.
std::string ScatteredName(int i, const char* suffix) {
    char name[64];
    std::snprintf(name, sizeof name, "%08X%s", static_cast<unsigned>(i) * 2654435761u, suffix);
    return name;
}

// The directories the benchmarks read, made on first use below one temporary directory that
// is removed at exit.
class BenchDirectories {
public:
    BenchDirectories() {
        std::string pattern = (fs::temp_directory_path() / "nemra-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
    }
    ~BenchDirectories() { fs::remove_all(m_root); }
    const fs::path& Root() const { return m_root; }

    // "DOCS": kFiles empty files.
    const std::string& Files() {
        if (m_files.empty()) {
            fs::create_directory(m_root / "DOCS");
            for (int i = 0; i < kFiles; ++i) {
                const fs::path path = m_root / "DOCS" / ScatteredName(i, "_norm.doc");
                const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
                if (fd < 0)
                    std::abort();
                ::close(fd);
            }
            m_files = "DOCS";
        }
        return m_files;
    }

    // "DIRS<n>": n empty subdirectories.
    const std::string& Subdirectories(int n) {
        std::string& name = m_subdirectories[n];
        if (name.empty()) {
            name = "DIRS" + std::to_string(n);
            fs::create_directory(m_root / name);
            for (int i = 0; i < n; ++i) {
                if (::mkdir((m_root / name / ScatteredName(i, "_part")).c_str(), 0755) != 0)
                    std::abort();
            }
        }
        return name;
    }

private:
    fs::path m_root;
    std::string m_files;
    std::map<int, std::string> m_subdirectories;
};

BenchDirectories& Directories() {
    static BenchDirectories dirs;
    return dirs;
}

void BM_ListDirectory(benchmark::State& state) {
    const std::string path = (Directories().Root() / Directories().Files()).string();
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

// A fresh catalog whose one folder stands for `directory`, read once per iteration; the
// catalog is made and destroyed outside the timing.
void ReadIntoNewCatalog(benchmark::State& state, const std::string& directory, size_t files,
                        size_t folders) {
    const std::string root = Directories().Root().string();
    for (auto _ : state) {
        state.PauseTiming();
        auto catalog = std::make_unique<nemra::Catalog>();
        catalog->SetName(root);
        nemra::CatalogFolder* folder = catalog->FindOrCreateFolder(root + "\\" + directory);
        state.ResumeTiming();
        const auto result = nemra::DirectoryReader(*catalog).Read(*folder);
        if (result.addedFiles != files || result.addedFolders != folders)
            state.SkipWithError("not every entry was read");
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files + folders));
}

void BM_ReadNewFiles(benchmark::State& state) {
    ReadIntoNewCatalog(state, Directories().Files(), kFiles, 0);
}

// Subdirectories become subfolders; the argument is their number, so that the times of two
// sizes show how the cost grows.
void BM_ReadNewSubdirectories(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ReadIntoNewCatalog(state, Directories().Subdirectories(n), 0, static_cast<size_t>(n));
}

void BM_ReadAgainUnchanged(benchmark::State& state) {
    const std::string root = Directories().Root().string();
    nemra::Catalog catalog;
    catalog.SetName(root);
    nemra::CatalogFolder* folder = catalog.FindOrCreateFolder(root + "\\" + Directories().Files());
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
BENCHMARK(BM_ReadNewSubdirectories)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAgainUnchanged)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
