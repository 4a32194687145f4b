#include "catalog/ImageMemory.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nemra {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Free {
    void operator()(char* memory) const { std::free(memory); }
};

}  // namespace

std::shared_ptr<char> AllocateImageMemory(std::size_t size) {
    char* memory = nullptr;
    if (size >= kHugePage) {
        // Whole huge pages, aligned to one, so that none of them is shared with other data.
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        memory = static_cast<char*>(std::aligned_alloc(kHugePage, rounded));
#if defined(MADV_HUGEPAGE)
        // Advice only: without huge pages the room works the same.
        if (memory)
            ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    } else {
        memory = static_cast<char*>(std::malloc(size != 0 ? size : 1));
    }
    if (!memory)
        throw std::bad_alloc();
    // Should the shared count not fit, the memory is freed by Free before bad_alloc leaves.
    return std::shared_ptr<char>(memory, Free());
}

}  // namespace nemra
