#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "thread/WorkInParts.h"

namespace nemra {
namespace {

// Every part runs exactly once, part 0 on the calling thread, however many parts there are
// and whichever thread takes the others; all have ended when the call returns.
TEST(WorkInPartsTest, RunsEveryPartOnceAndReturnsWhenAllHaveEnded) {
    for (unsigned parts : {1u, 2u, 7u, 64u}) {
        std::vector<std::atomic<int>> runs(parts);
        std::thread::id first;
        RunInParts(parts, [&](unsigned part) {
            if (part == 0)
                first = std::this_thread::get_id();
            // Uneven parts, so that threads take different numbers of them.
            std::this_thread::sleep_for(std::chrono::microseconds(part % 3 == 0 ? 500 : 0));
            runs[part]++;
        });
        EXPECT_EQ(first, std::this_thread::get_id());
        for (unsigned part = 0; part < parts; ++part)
            EXPECT_EQ(runs[part].load(), 1) << "part " << part << " of " << parts;
    }
}

// A part that throws does not stop the others; the lowest part's exception comes out.
TEST(WorkInPartsTest, RethrowsTheLowestPartsExceptionAfterAllHaveEnded) {
    std::atomic<int> ended{0};
    try {
        RunInParts(8, [&](unsigned part) {
            if (part == 5 || part == 2) {
                ended++;
                throw std::runtime_error("part " + std::to_string(part));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ended++;
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "part 2");
    }
    EXPECT_EQ(ended.load(), 8);
}

// Threads kept for later jobs are never the only helpers: while a long job holds every one of
// them, another job still gets a thread of its own for its second part. Part 0 waits for part
// 1 to begin elsewhere, which it cannot when part 1 is left to the calling thread.
TEST(WorkInPartsTest, AJobGetsHelpersWhileAnotherHoldsEveryKeptThread) {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    unsigned holding = 0;
    const auto waitFor = [&](std::unique_lock<std::mutex>& lock, auto done) {
        return changed.wait_for(lock, std::chrono::seconds(10), done);
    };
    RunInParts(64, [](unsigned) {});  // threads started here are kept for the jobs below
    // More parts than threads: every thread that helps takes one and holds it.
    constexpr unsigned kLongParts = 64;
    std::thread longJob([&] {
        RunInParts(kLongParts, [&](unsigned) {
            std::unique_lock<std::mutex> lock(mutex);
            ++holding;
            changed.notify_all();
            waitFor(lock, [&] { return released; });
        });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The calling thread and at least one helper. Not an ASSERT: the long job is released
        // and joined below whatever happens.
        EXPECT_TRUE(waitFor(lock, [&] { return holding >= 2; }));
    }
    // Let the helpers that were woken reach their parts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    bool secondBegan = false;
    RunInParts(2, [&](unsigned part) {
        std::unique_lock<std::mutex> lock(mutex);
        if (part == 1) {
            secondBegan = true;
            changed.notify_all();
            return;
        }
        waitFor(lock, [&] { return secondBegan; });
        EXPECT_TRUE(secondBegan) << "part 1 began only after part 0";
    });
    {
        const std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    longJob.join();
    EXPECT_EQ(holding, kLongParts);
}

}  // namespace
}  // namespace nemra
