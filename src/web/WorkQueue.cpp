#include "web/WorkQueue.h"

#include <algorithm>

#include "thread/TryStartThread.h"

namespace nemra::web {

WorkQueue::WorkQueue(unsigned threads, std::size_t capacity) : m_capacity(capacity) {
    threads = std::max(1u, threads);
    m_threads.reserve(threads);
    // A system at its limit may grant fewer threads than asked for: the queue works on those.
    for (unsigned i = 0; i < threads; ++i) {
        std::thread thread = TryStartThread([this] { Run(); });
        if (!thread.joinable())
            break;
        m_threads.push_back(std::move(thread));
    }
}

WorkQueue::~WorkQueue() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

bool WorkQueue::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_tasks.size() >= m_capacity)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void WorkQueue::Drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
}

void WorkQueue::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
        if (m_tasks.empty())
            return;  // stopping, and nothing is left
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        ++m_running;
        lock.unlock();
        task();
        lock.lock();
        --m_running;
        if (m_tasks.empty() && m_running == 0)
            m_idle.notify_all();
    }
}

}  // namespace nemra::web
