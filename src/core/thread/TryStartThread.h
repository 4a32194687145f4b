#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace nemra {

// Starts work(args...) on a thread of its own, as std::thread does, or returns a thread that is
// not joinable when the system refuses one (its limit of threads or of memory reached, which
// std::thread reports by throwing). A refused thread is a state the program must get through,
// not one that ends it: every caller has a way on without it, doing the work on fewer threads
// or on the calling one. When refused, nothing has run, and the copies of `work` and `args`
// made for the thread are gone before this returns.
template <class Work, class... Args>
std::thread TryStartThread(Work&& work, Args&&... args) noexcept {
    try {
        return std::thread(std::forward<Work>(work), std::forward<Args>(args)...);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    return std::thread();
}

}  // namespace nemra
