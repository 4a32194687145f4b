#include "catalog/RecordArena.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "catalog/ImageMemory.h"

namespace nemra {
namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// Blocks are either small or of whole huge pages. A small block comes from the heap, which
// hands the room of the last load to the next one; one of a few hundred kilobytes would be
// mapped afresh every time, a page fault per 4 KiB again.
constexpr std::size_t kSmallBlock = std::size_t{64} << 10;
// Large enough to be made on several threads.
constexpr std::size_t kLargeBlock = kImageMadeOnThreads;

std::size_t RoundUp(std::size_t size) {
    return (size + kAlign - 1) / kAlign * kAlign;
}

std::size_t BlockFor(std::size_t expected) {
    if (expected < kImageHugePage)
        return kSmallBlock;
    return std::min(WholeHugePages(expected), kLargeBlock);
}

}  // namespace

RecordArena::RecordArena(std::size_t expected) : m_nextBlock(BlockFor(expected)) {}

void* RecordArena::Take(std::size_t size) {
    if (m_sealed)
        return nullptr;
    size = RoundUp(std::max<std::size_t>(size, 1));
    if (m_blocks.empty() || static_cast<std::size_t>(m_blocks.back().end - m_next) < size) {
        const std::size_t capacity = std::max(m_nextBlock, size);
        std::shared_ptr<char> memory = AllocateImageMemory(capacity);
        char* const begin = memory.get();
        m_blocks.push_back({std::move(memory), begin + capacity});
        m_next = begin;
    }
    void* const at = m_next;
    m_next += size;
    return at;
}

bool RecordArena::Holds(const void* p) const {
    const std::less<const void*> before;
    for (const Block& b : m_blocks) {
        if (!before(p, b.memory.get()) && before(p, b.end))
            return true;
    }
    return false;
}

}  // namespace nemra
