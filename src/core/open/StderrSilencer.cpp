#include "open/StderrSilencer.h"

namespace nemra {
namespace {

// Opened once and kept for the life of the program.
std::FILE* NullStream() {
    static std::FILE* stream = std::fopen("/dev/null", "w");
    return stream;
}

}  // namespace

StderrSilencer::StderrSilencer() : m_saved(stderr) {
    if (std::FILE* null = NullStream())
        stderr = null;
}

StderrSilencer::~StderrSilencer() {
    if (stderr != m_saved)
        std::fflush(stderr);
    stderr = m_saved;
}

}  // namespace nemra
