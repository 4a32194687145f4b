#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "index/extract/ConverterProcess.h"
#include "support/TempDir.h"

namespace nemra {
namespace {

using namespace std::chrono_literals;
using Outcome = ConverterRun::Outcome;

ConverterRun Convert(const std::vector<std::string>& arguments, std::chrono::milliseconds timeLimit,
                     std::size_t outputCap) {
    ConverterOptions options;
    options.timeLimit = timeLimit;
    options.outputCap = outputCap;
    return RunConverter(arguments, options);
}

TEST(RunConverter, PassesArgumentsAsTheyAreWithoutAShell) {
    TempDir dir;
    const std::string marker = dir.File("touched");
    const ConverterRun run =
        Convert({"printf", "[%s]", "a b", "$(touch " + marker + ")", ";", "*", "-x"}, 10s, 1000);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "[a b][$(touch " + marker + ")][;][*][-x]");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RunConverter, ReportsExitStatusErrorsAndSignals) {
    ConverterRun run = Convert({"sh", "-c", "echo out; echo oops >&2; exit 3"}, 10s, 1000);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(run.exitStatus, 3);
    EXPECT_EQ(run.output, "out\n");
    EXPECT_EQ(run.errors, "oops\n");

    run = Convert({"sh", "-c", "kill -SEGV $$"}, 10s, 1000);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(run.signal, 11);

    // Standard input is empty: a program that reads it ends at once.
    run = Convert({"cat"}, 10s, 1000);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(run.output, "");

    run = Convert({"nemra-no-such-converter"}, 10s, 1000);
    EXPECT_EQ(run.outcome, Outcome::NotFound);
}

TEST(RunConverter, ReadsTheGivenDescriptorAsStandardInput) {
    TempDir dir;
    TempDir::Write(dir.File("in"), "the document");
    std::FILE* file = std::fopen(dir.File("in").c_str(), "rb");
    ASSERT_TRUE(file);
    ConverterOptions options;
    options.input = ::fileno(file);
    std::string pieces;
    options.onOutput = [&pieces](std::string_view piece) { pieces += piece; };
    const ConverterRun run = RunConverter({"cat"}, options);
    std::fclose(file);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(pieces, "the document");
    EXPECT_EQ(run.output, "");
}

TEST(RunConverter, KillsWhatRunsTooLongWithWhatItStarted) {
    TempDir dir;
    const std::string marker = dir.File("late");
    const auto started = std::chrono::steady_clock::now();
    // The shell's child sleeps on; the kill must reach it, or it would leave the marker.
    const ConverterRun run =
        Convert({"sh", "-c", "(sleep 2; touch " + marker + ") & sleep 30"}, 300ms, 1000);
    EXPECT_EQ(run.outcome, Outcome::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Closing its output does not end the watch.
    const ConverterRun quiet = Convert({"sh", "-c", "exec >&- 2>&-; sleep 30"}, 300ms, 1000);
    EXPECT_EQ(quiet.outcome, Outcome::TimedOut);
}

// A child that leaves the converter's process group and session and keeps its output open
// neither holds a quick run up to the time limit nor lives on after it.
TEST(RunConverter, EndsWhatEscapedItsProcessGroupWhenItEnds) {
    TempDir dir;
    const std::string marker = dir.File("escaped");
    const auto started = std::chrono::steady_clock::now();
    const ConverterRun run = Convert(
        {"sh", "-c", "setsid sh -c 'sleep 2; touch " + marker + "' & echo done"}, 10s, 1000);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, "done\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// A program that writes without pause to a reader that takes its time is still stopped at the
// time limit, not when the cap is reached.
TEST(RunConverter, StopsWhatWritesWithoutPauseAtTheTimeLimit) {
    ConverterOptions options;
    options.timeLimit = 300ms;
    options.outputCap = std::size_t{1} << 40;
    options.onOutput = [](std::string_view) { std::this_thread::sleep_for(1ms); };
    const auto started = std::chrono::steady_clock::now();
    const ConverterRun run = RunConverter({"yes", "x"}, options);
    EXPECT_EQ(run.outcome, Outcome::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST(RunConverter, StopsWhatWritesTooMuch) {
    ConverterRun run = Convert({"yes", "x"}, 10s, 10000);
    EXPECT_EQ(run.outcome, Outcome::OutputCapped);
    std::string expected;
    while (expected.size() < 10000)
        expected += "x\n";
    EXPECT_EQ(run.output, expected);

    // Endless complaints are dropped past their start, and do not hold the program up.
    run = Convert({"sh", "-c", "head -c 1000000 /dev/zero >&2; echo done"}, 10s, 100);
    EXPECT_EQ(run.outcome, Outcome::Finished);
    EXPECT_EQ(run.output, "done\n");
    EXPECT_EQ(run.errors.size(), 4096u);
}

}  // namespace
}  // namespace nemra
