#include "thread/HelperThreads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace nemra {
namespace {

// Enough for two jobs of the most parts at once, as when a list is sorted while its widths
// are measured, each helped on every part but the one its caller takes.
constexpr unsigned kKept = 16;

class Waiting {
public:
    void Run(const std::function<void()>& task, unsigned count) {
        unsigned woken = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            woken = std::min(count, m_idle);
            m_idle -= woken;
            // Each task has a waiting thread counted for it, so none stays queued.
            for (unsigned i = 0; i < woken; ++i)
                m_tasks.push_back(task);
        }
        for (unsigned i = 0; i < woken; ++i)
            m_ready.notify_one();
        for (unsigned i = woken; i < count; ++i) {
            try {
                std::thread([this, task] { Serve(task); }).detach();
            } catch (const std::system_error&) {
                return;  // what the task would have taken, the others take
            }
        }
    }

private:
    // A thread started for a task: it runs it, then waits for more when fewer than kKept
    // wait, and ends otherwise.
    void Serve(std::function<void()> task) {
        bool kept = false;
        for (;;) {
            task();
            task = nullptr;  // what the job shares goes before the wait
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!kept) {
                if (m_kept == kKept)
                    return;
                ++m_kept;
                kept = true;
            }
            ++m_idle;
            m_ready.wait(lock, [this] { return !m_tasks.empty(); });
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;  // guarded by m_mutex, as are the counts
    unsigned m_idle = 0;                        // threads waiting, less the tasks queued
    unsigned m_kept = 0;                        // threads that wait between tasks
};

}  // namespace

void HelperThreads::Run(const std::function<void()>& task, unsigned count) {
    // Never destroyed: kept threads wait on it until the process ends, when the system ends
    // them; destroying it at exit would pull it from under them.
    static Waiting* const waiting = new Waiting;
    waiting->Run(task, count);
}

}  // namespace nemra
