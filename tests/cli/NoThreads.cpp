// Put before the C library (LD_PRELOAD), refuses every new thread, as a system that has none
// left to give does.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    return EAGAIN;
}
