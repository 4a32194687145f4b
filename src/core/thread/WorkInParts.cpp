#include "thread/WorkInParts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "thread/HelperThreads.h"

namespace nemra {

unsigned PartsFor(std::size_t count, std::size_t minPerPart) {
    constexpr unsigned kMostParts = 8;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t byCount = minPerPart > 0 ? count / minPerPart : count;
    return static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>({byCount, cores, kMostParts})));
}

namespace {

// What the threads of one RunInParts share. It lives as long as the last of them: a thread
// may start only after the work has ended, find no part left, and end without touching the
// caller's work.
struct PartsInFlight {
    explicit PartsInFlight(unsigned count, const std::function<void(unsigned part)>& job)
        : parts(count), work(&job), errors(count) {}

    // Takes the parts not yet taken, one at a time, until none is left.
    void TakeParts() {
        for (unsigned part = next++; part < parts; part = next++)
            Run(part);
    }

    void Run(unsigned part) {
        try {
            (*work)(part);
        } catch (...) {
            errors[part] = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        if (++ended == parts)
            allEnded.notify_all();
    }

    const unsigned parts;
    // Valid until every part has ended, which is before RunInParts returns.
    const std::function<void(unsigned part)>* const work;
    std::atomic<unsigned> next{1};  // part 0 is the calling thread's
    std::mutex mutex;
    std::condition_variable allEnded;
    unsigned ended = 0;  // guarded by mutex
    std::vector<std::exception_ptr> errors;
};

}  // namespace

void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work) {
    if (parts <= 1) {
        work(0);
        return;
    }
    // The parts are not bound to threads: a thread takes the next part left when it starts
    // and again when it ends one, and so does the calling thread after part 0. A thread the
    // system starts late (a busy or shared machine starts some only milliseconds later) then
    // costs nothing; the caller never waits for a thread that has not begun its part.
    // A thread the system refuses leaves its parts to those that did start, this one at least.
    const auto shared = std::make_shared<PartsInFlight>(parts, work);
    HelperThreads::Run([shared] { shared->TakeParts(); }, parts - 1);
    shared->Run(0);
    shared->TakeParts();
    {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->allEnded.wait(lock, [&] { return shared->ended == parts; });
    }
    for (const std::exception_ptr& error : shared->errors)
        if (error)
            std::rethrow_exception(error);
}

PartRange RangeOfPart(std::size_t count, unsigned parts, unsigned part) {
    parts = std::max(parts, 1u);
    const std::size_t size = count / parts;
    const std::size_t extra = count % parts;
    const std::size_t begin = part * size + std::min<std::size_t>(part, extra);
    return {begin, begin + size + (part < extra ? 1 : 0)};
}

}  // namespace nemra
