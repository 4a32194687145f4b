// Opening and saving generated catalogs of 10 000 to 1 000 000 files, against the baseline of
// reading the same file's bytes into memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "catalog/BlockOutput.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogListing.h"
#include "catalog/CatalogStorage.h"
#include "catalog/FileIo.h"
#include "support/CatalogGenerator.h"

namespace {

using nemra::Catalog;

// One generated catalog per size, saved once to a file that all benchmarks of that size use.
struct Sample {
    Catalog catalog;
    std::string path;
    std::size_t bytes = 0;
};

std::string BenchDirectory() {
    static const std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nemra-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return dir;
}

Sample& SampleOf(std::int64_t files) {
    static std::map<std::int64_t, std::unique_ptr<Sample>> samples;
    auto& s = samples[files];
    if (!s) {
        s = std::make_unique<Sample>();
        nemra::GenerateCatalog(s->catalog, static_cast<std::size_t>(files), 2026);
        s->catalog.SetName("/media/cdrom");
        s->path = BenchDirectory() + "/bench" + std::to_string(files) + ".nm";
        nemra::SaveCatalog(s->catalog, s->path);
        s->bytes = std::filesystem::file_size(s->path);
    }
    return *s;
}

// Counts `bytes` per iteration: the catalog file read, or all that a save writes.
void Finish(benchmark::State& state, const Sample& s, std::size_t bytes) {
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_MB"] = static_cast<double>(s.bytes) / 1e6;
}

void Finish(benchmark::State& state, const Sample& s) {
    Finish(state, s, s.bytes);
}

void BM_RawRead(benchmark::State& state) {
    const Sample& s = SampleOf(state.range(0));
    for (auto _ : state) {
        std::string bytes = nemra::ReadFileBytes(s.path, SIZE_MAX);
        benchmark::DoNotOptimize(bytes.data());
    }
    Finish(state, s);
}

// A line "Vm...:  N kB" of /proc/self/status, in bytes.
double StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::stod(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

double HeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// How much memory loading the sample adds, as multiples of the file's size: resident at its
// peak while loading and held after it, and heap bytes in use after it. Freed heap pages go
// back to the system first and the peak mark is reset, so only this load counts; still, a
// small load may reuse pages the heap kept, and then only the heap figure tells its size.
// Measured once per sample.
void CountLoadMemory(benchmark::State& state, const Sample& s) {
    struct Memory {
        double held = 0;
        double peak = 0;
        double heap = 0;
    };
    static std::map<const Sample*, Memory> measured;
    const auto [it, first] = measured.try_emplace(&s);
    if (first) {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusBytes("VmRSS");
        const double heapBefore = HeapBytes();
        Catalog catalog;
        nemra::LoadCatalog(s.path, catalog);
        it->second.held = StatusBytes("VmRSS") - before;
        it->second.peak = StatusBytes("VmHWM") - before;
        it->second.heap = HeapBytes() - heapBefore;
    }
    const auto file = static_cast<double>(s.bytes);
    state.counters["held_vs_file"] = it->second.held / file;
    state.counters["peak_vs_file"] = it->second.peak / file;
    state.counters["heap_vs_file"] = it->second.heap / file;
}

// Read + parse + link, as opening a catalog does. Freeing the catalog is not timed.
void BM_LoadCatalog(benchmark::State& state) {
    const Sample& s = SampleOf(state.range(0));
    CountLoadMemory(state, s);
    for (auto _ : state) {
        auto catalog = std::make_unique<Catalog>();
        nemra::LoadCatalog(s.path, *catalog);
        benchmark::DoNotOptimize(catalog->folders.data());
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    Finish(state, s);
}

// The catalog image and both listings made as a save makes them: in blocks, each on a thread
// of its own. The blocks go nowhere, so this is the making alone, without the page cache or
// the disk; the bytes per second count the output, what a save writes.
void BM_WriteImageAndListings(benchmark::State& state) {
    const Sample& s = SampleOf(state.range(0));
    std::size_t sizes[3] = {};
    const auto make = [&s, &sizes](int which) {
        std::size_t& size = sizes[which];
        size = 0;
        nemra::BlockOutput out([&size](std::string_view block) {
            benchmark::DoNotOptimize(block.data());
            size += block.size();
        });
        if (which == 0) {
            nemra::WriteCatalog(s.catalog, out);
        } else if (which == 1) {
            nemra::WriteTextListing(s.catalog, out);
        } else {
            nemra::WriteRtfListing(s.catalog, out);
        }
        out.Flush();
    };
    for (auto _ : state) {
        std::thread text(make, 1);
        std::thread rtf(make, 2);
        make(0);
        text.join();
        rtf.join();
    }
    const std::size_t output = sizes[0] + sizes[1] + sizes[2];
    Finish(state, s, output);
    state.counters["output_MB"] = static_cast<double>(output) / 1e6;
}

// The whole save: image and listings, each written to a temporary file and renamed, the
// image flushed to the disk. The bytes per second count all three files.
void BM_SaveCatalog(benchmark::State& state) {
    const Sample& s = SampleOf(state.range(0));
    const std::string out = BenchDirectory() + "/save" + std::to_string(state.range(0)) + ".nm";
    for (auto _ : state)
        nemra::SaveCatalog(static_cast<const Catalog&>(s.catalog), out);
    std::size_t output = 0;
    for (const char* extension : {".nm", ".txt", ".rtf"})
        output += std::filesystem::file_size(nemra::ListingPath(out, extension));
    Finish(state, s, output);
    state.counters["output_MB"] = static_cast<double>(output) / 1e6;
}

#define NEMRA_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RawRead) NEMRA_SIZES->Complexity(benchmark::oN);
BENCHMARK(BM_LoadCatalog) NEMRA_SIZES->Complexity(benchmark::oN);
// Both run threads: timed by the clock, not by the processor time of the main thread.
BENCHMARK(BM_WriteImageAndListings) NEMRA_SIZES->Complexity(benchmark::oN)->UseRealTime();
BENCHMARK(BM_SaveCatalog) NEMRA_SIZES->Complexity(benchmark::oN)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchDirectory());
    return 0;
}
