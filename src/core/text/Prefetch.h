#pragma once

namespace nemra {

// Asks for the memory at `p` ahead of its use. A hint only: where the compiler cannot give
// it, nothing is asked.
inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace nemra
