#include "cli/WriteInOrder.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "thread/TryStartThread.h"

namespace nemra::cli {
namespace {

void Write(std::ostream& out, const TextBlock& block) {
    out.write(block.View().data(), static_cast<std::streamsize>(block.Size()));
}

void WriteOnThisThread(std::ostream& out, std::size_t blocks, std::size_t perBlock,
                       std::size_t items, const FormatBlock& format) {
    TextBlock block;
    for (std::size_t i = 0; i < blocks; ++i) {
        block.Clear();
        format(i * perBlock, std::min(items, (i + 1) * perBlock), block);
        Write(out, block);
        if (!out)
            return;
    }
}

}  // namespace

void WriteInOrder(std::ostream& out, std::size_t items, std::size_t perBlock, unsigned threads,
                  const FormatBlock& format) {
    perBlock = std::max<std::size_t>(perBlock, 1);
    const std::size_t blocks = items / perBlock + (items % perBlock != 0 ? 1 : 0);
    if (threads <= 1 || blocks <= 1) {
        WriteOnThisThread(out, blocks, perBlock, items, format);
        return;
    }

    const std::size_t ahead = 2 * std::size_t{threads};
    std::mutex mutex;
    std::condition_variable made;     // a block is made, or the work stopped
    std::condition_variable written;  // a block is written, or the work stopped
    std::vector<TextBlock> slots(blocks);
    std::vector<char> ready(blocks, 0);
    std::vector<TextBlock> spare;  // written blocks, whose room the next ones reuse
    std::size_t taken = 0;         // blocks given to a thread
    std::size_t done = 0;          // blocks written
    bool stop = false;
    std::exception_ptr failure;

    const auto fail = [&](std::unique_lock<std::mutex>& lock) {
        if (!lock.owns_lock())
            lock.lock();
        if (!failure)
            failure = std::current_exception();
        stop = true;
        made.notify_all();
        written.notify_all();
    };
    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            written.wait(lock, [&] { return stop || taken == blocks || taken < done + ahead; });
            if (stop || taken == blocks)
                return;
            const std::size_t i = taken++;
            TextBlock block;
            if (!spare.empty()) {
                block = std::move(spare.back());
                spare.pop_back();
            }
            lock.unlock();
            try {
                block.Clear();
                format(i * perBlock, std::min(items, (i + 1) * perBlock), block);
            } catch (...) {
                fail(lock);
                return;
            }
            lock.lock();
            slots[i] = std::move(block);
            ready[i] = 1;
            made.notify_all();
        }
    };

    const std::size_t wanted = std::min<std::size_t>(threads, blocks);
    std::vector<std::thread> pool;
    pool.reserve(wanted);
    // Fewer threads than asked for when the system refuses some: those there are do the work.
    while (pool.size() < wanted) {
        std::thread thread = TryStartThread(work);
        if (!thread.joinable())
            break;
        pool.push_back(std::move(thread));
    }
    if (pool.empty()) {
        WriteOnThisThread(out, blocks, perBlock, items, format);
        return;
    }
    try {
        for (std::size_t i = 0; i < blocks; ++i) {
            TextBlock block;
            {
                std::unique_lock<std::mutex> lock(mutex);
                made.wait(lock, [&] { return stop || ready[i] != 0; });
                if (stop)
                    break;
                block = std::move(slots[i]);
            }
            Write(out, block);
            const std::lock_guard<std::mutex> lock(mutex);
            if (!out) {
                stop = true;  // nothing more can be written: make no more
                written.notify_all();
                break;
            }
            spare.push_back(std::move(block));
            ++done;
            written.notify_all();
        }
    } catch (...) {
        std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
        fail(lock);
    }
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace nemra::cli
