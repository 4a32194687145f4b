#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "catalog/WorkInParts.h"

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

}  // namespace
}  // namespace nemra
