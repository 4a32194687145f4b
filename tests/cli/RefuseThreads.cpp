// Preloaded into a program (LD_PRELOAD), makes pthread_create grant the first
// NEMRA_THREADS_GRANTED threads asked for and refuse every later one with EAGAIN, as a system
// at its limit of threads or of memory does. Without the variable every thread is granted.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long> g_asked{0};

// -1: every thread is granted.
long Granted() {
    static const long granted = [] {
        const char* text = std::getenv("NEMRA_THREADS_GRANTED");
        return text && *text ? std::strtol(text, nullptr, 10) : -1L;
    }();
    return granted;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    static const auto next = reinterpret_cast<CreateFn>(::dlsym(RTLD_NEXT, "pthread_create"));
    const long granted = Granted();
    if (granted >= 0 && g_asked.fetch_add(1) >= granted)
        return EAGAIN;
    return next(thread, attributes, start, argument);
}
