/*
 * Counts the live silencers under one mutex, so that overlapping ones swap `stderr` once, at the
 * first, and restore it once, at the last.
 */
#include "open/StderrSilencer.h"

#include <mutex>

namespace nemra {
namespace {

// Opened once and kept for the life of the program.
std::FILE* NullStream() {
    static std::FILE* stream = std::fopen("/dev/null", "w");
    return stream;
}

struct Silence {
    std::mutex mutex;
    unsigned holders = 0;  // the silencers that exist
    std::FILE* saved = nullptr;
};

Silence& TheSilence() {
    static Silence silence;
    return silence;
}

}  // namespace

StderrSilencer::StderrSilencer() {
    Silence& s = TheSilence();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.holders++ != 0)
        return;
    s.saved = stderr;
    // If the null device cannot be opened, `stderr` stays as it is; the destructor then finds it
    // equal to `saved` and skips the flush.
    if (std::FILE* null = NullStream())
        stderr = null;
}

StderrSilencer::~StderrSilencer() {
    Silence& s = TheSilence();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (--s.holders != 0)
        return;
    if (stderr != s.saved)
        std::fflush(stderr);
    stderr = s.saved;
}

}  // namespace nemra
