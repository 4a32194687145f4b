#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace nemra::web {

// Threads of their own for the requests that may take a while (a search of the whole
// catalog, a content search, an archive to unpack), so that the server's own threads, each of
// which serves many connections, never wait on them.
class WorkQueue {
public:
    // `threads` threads (at least one asked for; fewer when the system refuses some, see
    // Threads()) and at most `capacity` tasks waiting.
    WorkQueue(unsigned threads, std::size_t capacity);
    // Runs what is queued, then ends the threads.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // False, with nothing queued, when `capacity` tasks are waiting already.
    bool Post(std::function<void()> task);
    // Returns once nothing is queued and no task runs.
    void Drain();
    // The threads the system granted; with none, a posted task would never run.
    std::size_t Threads() const { return m_threads.size(); }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_capacity;
    std::size_t m_running = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace nemra::web
