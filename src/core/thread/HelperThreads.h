#pragma once

#include <functional>

namespace nemra {

// The threads that help a job split into parts. Starting a thread costs a system call and a
// new stack, about as much as a short part itself: a thread that has helped stays and waits
// for the next job, so a job mostly wakes threads instead of starting them. Only a few are
// kept; a job that wants more than are waiting starts the rest, as many as it wants, so a long
// job never holds up another.
class HelperThreads {
public:
    // Runs `task` once on each of `count` threads, waiting ones first, and returns without
    // waiting for them. Fewer run it, or none, when the system refuses a new thread or the
    // memory to hand the task over, so a task must be one the caller can do without: one that
    // takes what is left of a job, as the caller does too.
    static void Run(const std::function<void()>& task, unsigned count) noexcept;
};

}  // namespace nemra
