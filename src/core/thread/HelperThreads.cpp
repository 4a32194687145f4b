#include "thread/HelperThreads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "thread/TryStartThread.h"

namespace nemra {
namespace {

// Enough for two jobs of the most parts at once, as when a list is sorted while its widths
// are measured, each helped on every part but the one its caller takes.
constexpr unsigned kKept = 16;

class Waiting {
public:
    void Run(const std::function<void()>& task, unsigned count) noexcept {
        unsigned woken = 0;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Each task has a waiting thread counted for it, so none stays queued. A task
            // that finds no room in the queue is one fewer helper, like a refused thread.
            const unsigned wanted = std::min(count, m_idle);
            try {
                for (; woken < wanted; ++woken)
                    m_tasks.push_back(task);
            } catch (const std::bad_alloc&) {
            }
            m_idle -= woken;
        }
        for (unsigned i = 0; i < woken; ++i)
            m_ready.notify_one();
        for (unsigned i = woken; i < count; ++i) {
            // The task is copied for the thread as it starts, so a copy that finds no memory
            // is a refused thread too.
            std::thread thread = TryStartThread(&Waiting::Serve, this, task);
            if (!thread.joinable())
                return;  // what the task would have taken, the others take
            thread.detach();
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

void HelperThreads::Run(const std::function<void()>& task, unsigned count) noexcept {
    // Never destroyed: kept threads wait on it until the process ends, when the system ends
    // them; destroying it at exit would pull it from under them. Without the memory for it
    // no job is ever helped.
    static Waiting* const waiting = []() noexcept -> Waiting* {
        try {
            return new Waiting;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }();
    if (waiting)
        waiting->Run(task, count);
}

}  // namespace nemra
