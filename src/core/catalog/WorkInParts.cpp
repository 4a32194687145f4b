/*
 * Spreads work over a few threads: PartsFor chooses how many parts are worth it, RunInParts makes
 * one call per part, and RangeOfPart tells a part which items are its own.
 */
#include "catalog/WorkInParts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace nemra {

unsigned PartsFor(std::size_t count, std::size_t minPerPart) {
    constexpr unsigned kMostParts = 8;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // 10 items with at least 4 per part make 2 parts; 3 items make 0, raised to 1 below.
    const std::size_t byCount = minPerPart > 0 ? count / minPerPart : count;
    return static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>({byCount, cores, kMostParts})));
}

void RunInParts(unsigned parts, const std::function<void(unsigned part)>& work) {
    if (parts <= 1) {
        work(0);
        return;
    }
    std::vector<std::exception_ptr> errors(parts);
    const auto run = [&](unsigned part) {
        try {
            work(part);
        } catch (...) {
            // An exception leaving a thread's function would end the process. Each part has its
            // own slot, so no lock is needed.
            errors[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (unsigned part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(run, part);
        } catch (const std::system_error&) {
            // Without a new thread the part runs here, so none is left out.
            run(part);
        }
    }
    run(0);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

PartRange RangeOfPart(std::size_t count, unsigned parts, unsigned part) {
    parts = std::max(parts, 1u);
    const std::size_t size = count / parts;
    const std::size_t extra = count % parts;
    // The first `extra` parts take one item more: 10 items in 3 parts give [0,4), [4,7) and
    // [7,10).
    const std::size_t begin = part * size + std::min<std::size_t>(part, extra);
    return {begin, begin + size + (part < extra ? 1 : 0)};
}

}  // namespace nemra
