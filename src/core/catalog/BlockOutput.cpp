#include "catalog/BlockOutput.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "thread/TryStartThread.h"

namespace nemra {
namespace {

// Large enough that a sink's cost per call vanishes, small enough to stay in the cache.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;

}  // namespace

// The thread that hands blocks to the sink, one at a time.
class BlockOutput::Background {
public:
    // Null when the system refuses the thread.
    static std::unique_ptr<Background> Start(const Sink& sink) {
        auto background = std::make_unique<Background>(sink);
        background->m_thread = TryStartThread([self = background.get()] { self->Run(); });
        if (!background->m_thread.joinable())
            return nullptr;
        return background;
    }

    explicit Background(const Sink& sink) : m_sink(sink) {}
    ~Background() {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Waits until the block handed last is written; rethrows what the sink threw.
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pending.data() == nullptr; });
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // Hands `block`, which stays untouched until the next Wait returns.
    void Hand(std::string_view block) {
        Wait();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pending = block;
        }
        m_changed.notify_all();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            m_changed.wait(lock, [this] { return m_stop || m_pending.data() != nullptr; });
            if (m_pending.data() == nullptr)
                return;  // stopped with nothing handed
            const std::string_view block = m_pending;
            lock.unlock();
            std::exception_ptr error;
            try {
                m_sink(block);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error && !m_error)
                m_error = error;
            m_pending = std::string_view();
            m_changed.notify_all();
        }
    }

    const Sink& m_sink;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string_view m_pending;  // null when nothing waits to be written
    std::exception_ptr m_error;  // the sink's first failure; later blocks are still handed
    bool m_stop = false;
    std::thread m_thread;
};

BlockOutput::BlockOutput(Sink sink, Flushing flushing) : m_sink(std::move(sink)) {
    m_blocks[0] = {std::unique_ptr<char[]>(new char[kBlockSize]), kBlockSize};
    if (flushing == Flushing::Background) {
        m_blocks[1] = {std::unique_ptr<char[]>(new char[kBlockSize]), kBlockSize};
        // With no thread to spare the sink runs in place.
        m_background = Background::Start(m_sink);
    }
    m_pos = m_blocks[0].bytes.get();
    m_end = m_pos + m_blocks[0].capacity;
}

BlockOutput::~BlockOutput() = default;

void BlockOutput::Hand() {
    Block& current = m_blocks[0];
    const std::string_view filled(current.bytes.get(),
                                  static_cast<std::size_t>(m_pos - current.bytes.get()));
    if (!filled.empty()) {
        if (m_background) {
            m_background->Hand(filled);
            std::swap(m_blocks[0], m_blocks[1]);
        } else {
            m_sink(filled);
        }
    }
    m_pos = m_blocks[0].bytes.get();
    m_end = m_pos + m_blocks[0].capacity;
}

void BlockOutput::Flush() {
    Hand();
    if (m_background)
        m_background->Wait();
}

void BlockOutput::MakeRoom(std::size_t size) {
    Hand();
    Block& current = m_blocks[0];
    if (size > current.capacity) {
        // Only a single piece larger than a block gets here; the block stays that large.
        current = {std::unique_ptr<char[]>(new char[size]), size};
        m_pos = current.bytes.get();
        m_end = m_pos + size;
    }
}

}  // namespace nemra
