#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace nemra {

// Memory that the threads of one job may take at once, by estimate, in bytes. A thread asks for
// its share before it takes the memory and gives the share back when the memory is freed. A
// request waits while the shares out would pass the budget with it, unless none is out at all:
// so a share larger than the whole budget is still given, alone, and the job goes on.
class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t bytes) : m_bytes(bytes) {}

    // Takes `bytes`, waiting for them when need be. While it waits it calls `giveBack`, which
    // may free what another share holds (by committing what it was taken for) and says whether
    // it did; it stops waiting, returning false, when `stop` says so.
    bool Take(std::uint64_t bytes, const std::function<bool()>& giveBack,
              const std::function<bool()>& stop);
    // Takes `bytes` without waiting: for a share that turned out larger than was asked for.
    void TakeNow(std::uint64_t bytes);
    void Give(std::uint64_t bytes);

private:
    // How often a waiting request looks at `stop` when no share is given back meanwhile.
    static constexpr std::chrono::milliseconds kLookInterval{50};

    const std::uint64_t m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_given;
    std::uint64_t m_out = 0;  // guarded by m_mutex
};

}  // namespace nemra
