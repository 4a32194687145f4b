#include "catalog/ImageMemory.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "thread/WorkInParts.h"

namespace nemra {
namespace {

constexpr std::size_t kHugePage = kImageHugePage;

struct Free {
    void operator()(char* memory) const { std::free(memory); }
};

// Makes the pages of [begin, end) present and writable.
void Prepare(char* begin, char* end) {
#if defined(MADV_POPULATE_WRITE)
    if (::madvise(begin, static_cast<std::size_t>(end - begin), MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // A kernel without the advice: one write per small page makes it.
    for (volatile char* p = begin; p < end; p += 4096)
        *p = 0;
}

// The system clears every page it hands out, at about the speed of a copy, on the thread that
// first writes to it: for a large image that is most of the time a read takes. Making the
// pages on several threads at once, each a run of whole huge pages, before the image is read
// into them, clears them in parallel; the read then only copies.
void PrepareOnThreads(char* memory, std::size_t size) {
    const std::size_t pages = WholeHugePages(size) / kHugePage;
    const unsigned parts = PartsFor(pages, 1);
    RunInParts(parts, [&](unsigned part) {
        const PartRange range = RangeOfPart(pages, parts, part);
        Prepare(memory + range.begin * kHugePage, memory + std::min(size, range.end * kHugePage));
    });
}

}  // namespace

std::shared_ptr<char> AllocateImageMemory(std::size_t size) {
    char* memory = nullptr;
    if (size >= kHugePage) {
        // Whole huge pages, aligned to one, so that none of them is shared with other data.
        const std::size_t rounded = WholeHugePages(size);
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
    // Should the shared count not fit, the memory is freed by Free before bad_alloc leaves;
    // owned from here on, it is freed too should preparing it throw.
    std::shared_ptr<char> room(memory, Free());
    if (size >= kImageMadeOnThreads)
        PrepareOnThreads(room.get(), size);
    return room;
}

}  // namespace nemra
