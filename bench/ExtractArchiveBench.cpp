// Unpacking the largest real archive sample with ExtractArchive, against the unar command-line
// tool on the same file in the same run. Without the samples nothing is measured.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "open/ExtractArchive.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The undamaged samples, largest first.
std::vector<std::string> SamplesBySize() {
    const fs::path dir = fs::path(NEMRA_SHARED_DIR) / "rar-samples";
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
        if (!result.message.empty())
            state.SkipWithError(result.message.c_str());
    }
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
    const std::vector<std::string> samples = SamplesBySize();
    if (samples.empty()) {
        std::printf("skipped: no archive samples in %s/rar-samples\n", NEMRA_SHARED_DIR);
        return 0;
    }
    std::string pattern = (fs::temp_directory_path() / "nemra-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    ::setenv("TEMP", pattern.c_str(), 1);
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
