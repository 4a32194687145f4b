#pragma once

#include <cstdlib>

namespace nemra {

// A property every fuzz target states: when it does not hold, stop with a crash, which
// libFuzzer reports together with the input.
inline void FuzzCheck(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace nemra
