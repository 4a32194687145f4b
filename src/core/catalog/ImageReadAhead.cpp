/*
 * Runs a producer thread that fills image blocks piece by piece while the caller consumes them.
 * The caller's order is Fill, then Take until it returns what was passed in, then ImageEnded or
 * TakeNext before the next Fill. One mutex guards the state and one condition variable signals
 * every change of it; the slow work, reading and allocating, is done with the mutex released.
 */
#include "catalog/ImageReadAhead.h"

#include <algorithm>
#include <utility>

#include "catalog/ImageMemory.h"
#include "thread/TryStartThread.h"

namespace nemra {
namespace {

// How far the thread may read ahead of what has been taken: far enough not to keep the parse
// waiting, near enough that the parse finds what it reads in the cache.
constexpr std::size_t kAhead = 8 * ImageReadAhead::kPiece;

}  // namespace

std::unique_ptr<ImageReadAhead> ImageReadAhead::Start(CatalogBuffer& image) {
    auto ahead = std::make_unique<ImageReadAhead>(image);
    ahead->m_thread = TryStartThread([self = ahead.get()] { self->Run(); });
    // The destructor returns early for a thread that never started, so dropping the object here is
    // fine.
    if (!ahead->m_thread.joinable())
        return nullptr;
    return ahead;
}

ImageReadAhead::ImageReadAhead(CatalogBuffer& image) : m_image(image) {}

ImageReadAhead::~ImageReadAhead() {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ImageReadAhead::Fill(std::shared_ptr<char> block, std::size_t from, std::size_t capacity,
                          std::size_t nextCapacity) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The thread writes into m_block without the lock, so the block may be replaced only when it
    // is idle.
    m_changed.wait(lock, [this] { return !m_filling && !m_makingNext; });
    m_block = std::move(block);
    m_capacity = capacity;
    m_filled = from;
    m_taken = from;
    m_nextCapacity = nextCapacity;
    m_filling = from < capacity;
    lock.unlock();
    m_changed.notify_all();
}

std::size_t ImageReadAhead::Take(std::size_t taken) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_taken = taken;
    m_changed.notify_all();
    m_changed.wait(lock, [this, taken] { return m_filled > taken || !m_filling; });
    // Bytes read before a failure are handed out first; the error surfaces only when the caller
    // has caught up with them.
    if (m_filled == taken && m_error)
        std::rethrow_exception(m_error);
    return std::min(m_filled, taken + kPiece);
}

bool ImageReadAhead::ImageEnded() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_imageEnded;
}

std::shared_ptr<char> ImageReadAhead::TakeNext(std::size_t& capacity) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_makingNext; });
    capacity = m_next ? m_nextCapacity : 0;
    return std::move(m_next);
}

bool ImageReadAhead::CanRead() const {
    // The limit is 8 pieces of 128 KiB, or 1 MiB: with that much waiting, the thread sleeps until
    // Take raises m_taken.
    return m_filling && m_filled - m_taken < kAhead;
}

void ImageReadAhead::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || CanRead() || m_makingNext; });
        if (m_stop)
            return;
        if (m_makingNext) {
            MakeNext(lock);
        } else {
            ReadPiece(lock);
        }
    }
}

void ImageReadAhead::ReadPiece(std::unique_lock<std::mutex>& lock) {
    // The place and size are worked out under the lock. They hold while it is released because
    // m_filling stays true, which keeps Fill waiting.
    char* const at = m_block.get() + m_filled;
    const std::size_t want = std::min(kPiece, m_capacity - m_filled);
    std::size_t got = 0;
    std::exception_ptr error;
    lock.unlock();
    try {
        got = m_image.TakeInto(at, want);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    m_filled += got;
    if (error) {
        m_error = error;
        m_filling = false;
    } else if (got < want) {
        // TakeInto gives less than asked only at the image's end.
        m_imageEnded = true;
        m_filling = false;
    } else if (m_filled == m_capacity) {
        m_filling = false;
        // Set in the same locked stretch that clears m_filling, so neither Fill nor TakeNext can
        // slip in before the room is made.
        m_makingNext = m_nextCapacity != 0;
    }
    m_changed.notify_all();
}

void ImageReadAhead::MakeNext(std::unique_lock<std::mutex>& lock) {
    const std::size_t capacity = m_nextCapacity;
    std::shared_ptr<char> next;
    lock.unlock();
    try {
        next = AllocateImageMemory(capacity);
    } catch (...) {
        // Not made: the caller makes a block itself, and learns then whether it can.
    }
    lock.lock();
    m_next = std::move(next);
    m_makingNext = false;
    m_changed.notify_all();
}

}  // namespace nemra
