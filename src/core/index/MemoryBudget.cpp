/*
 * Counts the bytes lent out under one mutex, making requests wait on a condition variable until
 * enough is returned.
 */
#include "index/MemoryBudget.h"

#include <algorithm>

namespace nemra {

bool MemoryBudget::Take(std::uint64_t bytes, const std::function<bool()>& giveBack,
                        const std::function<bool()>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        // TakeNow may push m_out past the budget, and the min then leaves 0 instead of wrapping
        // round.
        if (m_out == 0 || bytes <= m_bytes - std::min(m_out, m_bytes)) {
            m_out += bytes;
            return true;
        }
        // Unlocked because giveBack may call Give, which locks the same mutex.
        lock.unlock();
        if (stop())
            return false;
        const bool gave = giveBack();
        lock.lock();
        if (!gave)
            m_given.wait_for(lock, kLookInterval);
    }
}

void MemoryBudget::TakeNow(std::uint64_t bytes) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_out += bytes;
}

void MemoryBudget::Give(std::uint64_t bytes) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_out -= std::min(bytes, m_out);
    }
    m_given.notify_all();
}

}  // namespace nemra
