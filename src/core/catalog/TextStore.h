#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "catalog/ComplexView.h"

namespace nemra {

// Where the texts of one folder and of its files live: name and description bytes and complex
// numbers in one arena, a short list of blocks that are only appended to. A text once copied in
// stays where it is, and a view of it stays valid, until the store is replaced as a whole (the
// folder compacts by building a new store of only the texts still in use). Blocks grow
// geometrically, so a store holds a few blocks and freeing it costs a few frees, however many
// texts it holds. A loaded folder's texts stay where loading read them, in the file's image,
// which the store then shares (Adopt) instead of copying them.
class TextStore {
public:
    // Copies of `size` bytes / `count` numbers; null for none. The source may lie in the store.
    const char* CopyBytes(const char* bytes, std::size_t size) {
        char* at = AllocateBytes(size);
        if (size != 0)
            std::memcpy(at, bytes, size);  // a new place: never overlaps
        return at;
    }
    const ComplexId* CopyComplexes(const ComplexId* ids, std::size_t count) {
        ComplexId* at = AllocateComplexes(count);
        std::copy_n(ids, count, at);
        return at;
    }
    // Makes sure that the next `size` bytes and `count` numbers fit where the store appends
    // now, in a block of exactly that much room when a new one is needed: what a store that is
    // filled once (loading, compacting) holds without slack.
    void Reserve(std::size_t size, std::size_t count) {
        const std::size_t need = size + (count != 0 ? count * sizeof(ComplexId) + kAlign : 0);
        if (m_capacity - m_used < need)
            NewBlock(need);
    }

    // Makes the `size` bytes of a loaded folder's record in `image`, where its entries view
    // their texts, part of this store, which is still empty: they count as handed out, and the
    // image lives at least as long as the store.
    void Adopt(std::shared_ptr<const char> image, std::size_t size) {
        m_image = std::move(image);
        m_total += size;
    }

    // How much the store has handed out.
    std::size_t Size() const { return m_total; }

private:
    static constexpr std::size_t kFirstBlock = 256;

    // Uninitialised room for the copies; null for none.
    char* AllocateBytes(std::size_t size) {
        if (size == 0)
            return nullptr;
        return Take(size, 1);
    }
    ComplexId* AllocateComplexes(std::size_t count) {
        if (count == 0)
            return nullptr;
        char* room = Take(count * sizeof(ComplexId), alignof(ComplexId));
        // Numbers begin their life here, so that writing and reading them is plain.
        return new (room) ComplexId[count];
    }

    static constexpr std::size_t kAlign = alignof(ComplexId);

    char* Take(std::size_t size, std::size_t align) {
        std::size_t at = (m_used + align - 1) & ~(align - 1);
        if (at > m_capacity || m_capacity - at < size) {
            NewBlock(std::max({size + align, m_total, kFirstBlock}));
            at = 0;  // a new block is aligned for anything
        }
        m_total += at - m_used + size;
        m_used = at + size;
        return m_block.get() + at;
    }

    void NewBlock(std::size_t capacity) {
        // The old block keeps what was copied into it; one nothing was copied into goes.
        if (m_used != 0)
            m_full.push_back(std::move(m_block));
        m_block.reset(new char[capacity]);  // not zeroed: every byte is written first
        m_capacity = capacity;
        m_used = 0;
    }

    std::unique_ptr<char[]> m_block;  // where the next copy goes
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;   // of m_block
    std::size_t m_total = 0;  // of all blocks
    std::vector<std::unique_ptr<char[]>> m_full;
    std::shared_ptr<const char> m_image;
};

}  // namespace nemra
