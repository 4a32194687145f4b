#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "catalog/ComplexView.h"

namespace nemra {

// Where the texts of one folder and of its files live: name and description bytes in one
// arena, complex numbers in another. An arena is a short list of blocks that are only appended
// to, so a text once copied in stays where it is, and a view of it stays valid, until the store
// is replaced as a whole (the folder compacts by building a new store of only the texts still
// in use). Blocks grow geometrically, so a store holds a few blocks and freeing it costs a few
// frees, however many texts it holds.
class TextStore {
public:
    // Copies of `size` bytes / `count` numbers; null for none. The source may lie in the store.
    const char* CopyBytes(const char* bytes, std::size_t size) { return m_bytes.Copy(bytes, size); }
    const ComplexId* CopyComplexes(const ComplexId* ids, std::size_t count) {
        return m_complexes.Copy(ids, count);
    }
    // Uninitialised room for the caller to fill; null for none.
    char* AllocateBytes(std::size_t size) { return m_bytes.Allocate(size); }
    ComplexId* AllocateComplexes(std::size_t count) { return m_complexes.Allocate(count); }

    // Makes sure that the next `size` bytes and `count` numbers fit where the store appends
    // now, in a block of exactly that much room when a new one is needed: what a store that
    // is filled once (loading, compacting) holds without slack.
    void Reserve(std::size_t size, std::size_t count) {
        m_bytes.Reserve(size);
        m_complexes.Reserve(count);
    }

    // How much the store has handed out, a complex counted as its two bytes.
    std::size_t Size() const { return m_bytes.Used() + m_complexes.Used() * sizeof(ComplexId); }

private:
    template <typename T>
    class Arena {
    public:
        T* Allocate(std::size_t count) {
            if (count == 0)
                return nullptr;
            if (m_capacity - m_used < count)
                NewBlock(std::max({count, m_total, kFirstBlock}));
            T* at = m_block.get() + m_used;
            m_used += count;
            m_total += count;
            return at;
        }
        T* Copy(const T* from, std::size_t count) {
            T* at = Allocate(count);
            if (count != 0)
                std::memcpy(at, from, count * sizeof(T));  // a new place: never overlaps
            return at;
        }
        void Reserve(std::size_t count) {
            if (m_capacity - m_used < count)
                NewBlock(count);
        }
        std::size_t Used() const { return m_total; }

    private:
        static constexpr std::size_t kFirstBlock = 256 / sizeof(T);

        void NewBlock(std::size_t capacity) {
            // The old block keeps what was copied into it; one nothing was copied into goes.
            if (m_used != 0)
                m_full.push_back(std::move(m_block));
            m_block.reset(new T[capacity]);  // not zeroed: every element is written first
            m_capacity = capacity;
            m_used = 0;
        }

        std::unique_ptr<T[]> m_block;  // where the next copy goes
        std::size_t m_capacity = 0;
        std::size_t m_used = 0;   // of m_block
        std::size_t m_total = 0;  // of all blocks
        std::vector<std::unique_ptr<T[]>> m_full;
    };

    Arena<char> m_bytes;
    Arena<ComplexId> m_complexes;
};

}  // namespace nemra
