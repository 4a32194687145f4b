#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "catalog/RecordArena.h"

namespace nemra {

// The allocator of a folder's file records: from the arena a load fills when it has one and
// the arena still hands out room, else from the heap. The arena goes along with the records
// when a list is moved or swapped, so every list gives its room back to where it came from; a
// copy of a list is a list of its own on the heap.
template <typename T>
class RecordAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    RecordAllocator() noexcept = default;
    explicit RecordAllocator(std::shared_ptr<RecordArena> arena) noexcept
        : m_arena(std::move(arena)) {}
    template <typename U>
    RecordAllocator(const RecordAllocator<U>& other) noexcept : m_arena(other.m_arena) {}

    T* allocate(std::size_t n) {
        if (m_arena) {
            if (void* at = m_arena->Take(n * sizeof(T)))
                return static_cast<T*>(at);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (m_arena && m_arena->Holds(p))
            return;  // freed with the arena
        std::allocator<T>().deallocate(p, n);
    }
    RecordAllocator select_on_container_copy_construction() const { return RecordAllocator(); }

    friend bool operator==(const RecordAllocator& a, const RecordAllocator& b) noexcept {
        return a.m_arena == b.m_arena;
    }
    friend bool operator!=(const RecordAllocator& a, const RecordAllocator& b) noexcept {
        return !(a == b);
    }

private:
    template <typename>
    friend class RecordAllocator;

    std::shared_ptr<RecordArena> m_arena;
};

}  // namespace nemra
