// Unpacking the largest real archive sample with ExtractArchive, against the unar command-line
// tool on the same file in the same run (only when the samples are there); and how long 4 MiB
// that hold no archive take to be refused: false RAR 5 markers that each claim a header of
// 2 MiB, false RAR 4 markers that each claim 64 KiB, and random bytes.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "open/ExtractArchive.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The undamaged samples, largest first.
std::vector<std::string> SamplesBySize() {
    const fs::path dir = NEMRA_RAR_SAMPLES_DIR;
    std::error_code ec;
    std::vector<std::pair<std::uintmax_t, std::string>> found;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "MANIFEST.tsv" && name.rfind("damaged", 0) != 0 &&
            name.rfind("derived", 0) != 0) {
            found.emplace_back(e.file_size(), e.path().string());
        }
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<std::string> paths;
    for (const auto& f : found)
        paths.push_back(f.second);
    return paths;
}

bool RunUnar(const std::string& archive, const std::string& out) {
    std::string program = "unar", quiet = "-q", force = "-f", outFlag = "-o", dir = out,
                file = archive;
    char* argv[] = {program.data(), quiet.data(), force.data(), outFlag.data(),
                    dir.data(),     file.data(),  nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ok = ::posix_spawnp(&pid, "unar", &actions, nullptr, argv, environ) == 0 &&
                    ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    std::error_code ec;
    fs::remove_all(out, ec);
    return ok;
}

void ExtractWithNemra(benchmark::State& state, const std::string& archive) {
    for (auto _ : state) {
        nemra::TempDirectory temp;  // unpacks, and removes everything again when it goes
        const nemra::ExtractResult result = nemra::ExtractArchive(archive, temp);
        if (result.failure)
            state.SkipWithError(result.FailureLog().c_str());
    }
}

// `pattern` repeated up to `size` bytes.
std::string Repeat(const std::string& pattern, std::size_t size) {
    std::string bytes;
    bytes.reserve(size + pattern.size());
    while (bytes.size() < size)
        bytes += pattern;
    bytes.resize(size);
    return bytes;
}

constexpr std::size_t kHostileSize = 4 << 20;

// Inputs that hold no archive, each as a file in `dir`: name -> path.
std::vector<std::pair<std::string, std::string>> WriteHostileInputs(const std::string& dir) {
    using namespace std::string_literals;
    // Marker, any CRC, header size 2^21 - 1 (the largest RAR 5 allows), main header type.
    const std::string rar5 = "Rar!\x1a\x07\x01\x00"s + "\0\0\0\0"s + "\xff\xff\x7f\x01"s;
    // Marker, any CRC, main header type, no flags, header size 65535.
    const std::string rar4 = "Rar!\x1a\x07\x00"s + "\0\0\x73\0\0\xff\xff"s;
    std::string random(kHostileSize, '\0');
    std::mt19937 generator(7);
    for (char& c : random)
        c = static_cast<char>(generator());
    const std::pair<std::string, std::string> inputs[] = {
        {"false-rar5-markers", Repeat(rar5, kHostileSize)},
        {"false-rar4-markers", Repeat(rar4, kHostileSize)},
        {"random-bytes", random},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, bytes] : inputs) {
        const std::string path = dir + "/" + name + ".rar";
        std::ofstream(path, std::ios::binary) << bytes;
        files.emplace_back(name, path);
    }
    return files;
}

void RefuseHostile(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        nemra::TempDirectory temp;
        const nemra::ExtractResult result = nemra::ExtractArchive(path, temp);
        if (!result.failure)
            state.SkipWithError("taken for an archive");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kHostileSize));
}

void ExtractWithUnar(benchmark::State& state, const std::string& archive,
                     const std::string& scratch) {
    for (auto _ : state) {
        if (!RunUnar(archive, scratch + "/unar"))
            state.SkipWithError("unar failed");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (fs::temp_directory_path() / "nemra-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    ::setenv("TEMP", pattern.c_str(), 1);
    const std::string inputs = pattern + "/inputs";
    fs::create_directory(inputs);
    for (const auto& [name, path] : WriteHostileInputs(inputs)) {
        benchmark::RegisterBenchmark(("RefuseNoArchive/" + name).c_str(), RefuseHostile, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    const std::vector<std::string> samples = SamplesBySize();
    if (samples.empty())
        std::printf("no archive samples in %s: unar not compared\n", NEMRA_RAR_SAMPLES_DIR);
    // The largest sample, and, when unar cannot read that one, the largest that it can: each
    // measured with both on the same file.
    for (const std::string& archive : samples) {
        const bool unarReads = RunUnar(archive, pattern + "/unar");
        const std::string name = fs::path(archive).filename().string();
        if (archive == samples.front() || unarReads) {
            benchmark::RegisterBenchmark(("ExtractArchive/" + name).c_str(), ExtractWithNemra,
                                         archive)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
        }
        if (unarReads) {
            benchmark::RegisterBenchmark(("unar/" + name).c_str(), ExtractWithUnar, archive,
                                         pattern)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime();
            break;
        }
        if (archive == samples.front()) {
            std::printf("unar cannot read %s; also measuring the next largest it reads\n",
                        name.c_str());
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return 0;
}
