#include "catalog/ImageMemory.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nemra {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on, the pages are made on several threads before the room is handed out.
constexpr std::size_t kPrepareOnThreads = std::size_t{8} << 20;
constexpr unsigned kMostThreads = 8;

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
// pages on several threads at once, before the image is read into them, clears them in
// parallel; the read then only copies.
void PrepareOnThreads(char* memory, std::size_t size) {
    const unsigned threads =
        std::min<unsigned>({kMostThreads, std::max(1u, std::thread::hardware_concurrency()),
                            static_cast<unsigned>(size / kHugePage)});
    const std::size_t part = (size / threads + kHugePage - 1) / kHugePage * kHugePage;
    std::vector<std::thread> started;
    std::size_t at = part;  // the first part is made here
    try {
        started.reserve(threads);
        for (; at < size; at += part)
            started.emplace_back(Prepare, memory + at, memory + std::min(size, at + part));
    } catch (const std::exception&) {
        // No thread to spare: what no thread took is made here.
        Prepare(memory + at, memory + size);
    }
    Prepare(memory, memory + std::min(size, part));
    for (std::thread& t : started)
        t.join();
}

}  // namespace

std::shared_ptr<char> AllocateImageMemory(std::size_t size) {
    char* memory = nullptr;
    if (size >= kHugePage) {
        // Whole huge pages, aligned to one, so that none of them is shared with other data.
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        memory = static_cast<char*>(std::aligned_alloc(kHugePage, rounded));
        if (memory) {
#if defined(MADV_HUGEPAGE)
            // Advice only: without huge pages the room works the same.
            ::madvise(memory, rounded, MADV_HUGEPAGE);
#endif
            if (size >= kPrepareOnThreads)
                PrepareOnThreads(memory, size);
        }
    } else {
        memory = static_cast<char*>(std::malloc(size != 0 ? size : 1));
    }
    if (!memory)
        throw std::bad_alloc();
    // Should the shared count not fit, the memory is freed by Free before bad_alloc leaves.
    return std::shared_ptr<char>(memory, Free());
}

}  // namespace nemra
