#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include "catalog/RecordAllocator.h"
#include "catalog/RecordArena.h"

namespace {

using nemra::RecordAllocator;
using nemra::RecordArena;
using Numbers = std::vector<int, RecordAllocator<int>>;

// Room of every size comes aligned and apart, from small blocks and from blocks of its own,
// until the arena is sealed.
TEST(RecordArena, HandsOutAlignedRoomApartUntilSealed) {
    for (const std::size_t expected : {std::size_t{0}, std::size_t{3} << 20}) {
        RecordArena arena(expected);
        struct Taken {
            char* at;
            std::size_t size;
        };
        std::vector<Taken> taken;
        for (const std::size_t size : {1, 40, 65535, 65536, 200000, 3, 48, 9 << 20, 16}) {
            auto* at = static_cast<char*>(arena.Take(size));
            ASSERT_NE(at, nullptr) << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(std::max_align_t), 0u);
            at[0] = 1;
            at[size - 1] = 1;
            taken.push_back({at, size});
        }
        for (const Taken& a : taken) {
            EXPECT_TRUE(arena.Holds(a.at));
            EXPECT_TRUE(arena.Holds(a.at + a.size - 1));
            for (const Taken& b : taken) {
                if (&a != &b) {
                    EXPECT_TRUE(a.at + a.size <= b.at || b.at + b.size <= a.at);
                }
            }
        }
        const auto heap = std::make_unique<char>();
        EXPECT_FALSE(arena.Holds(heap.get()));
        arena.Seal();
        EXPECT_EQ(arena.Take(8), nullptr);
    }
}

// A list from the arena grows, is copied, moved and swapped like any other; its room goes
// back where it came from, which a heap free of arena room (or the reverse) would break.
TEST(RecordAllocator, ListsGiveTheirRoomBackWhereItCameFrom) {
    const auto arena = std::make_shared<RecordArena>(0);
    Numbers loaded{RecordAllocator<int>(arena)};
    loaded.reserve(4);
    loaded = {0, 1, 2, 3};
    ASSERT_TRUE(arena->Holds(loaded.data()));
    Numbers other{RecordAllocator<int>(arena)};
    other.assign(3, 7);
    arena->Seal();

    const Numbers copy = loaded;
    EXPECT_FALSE(arena->Holds(copy.data()));
    loaded.push_back(4);  // past its room: on to the heap
    EXPECT_FALSE(arena->Holds(loaded.data()));
    EXPECT_EQ(loaded, (Numbers{0, 1, 2, 3, 4}));

    Numbers heap(100, 5);
    heap = std::move(other);  // takes the arena's list and its allocator along
    EXPECT_TRUE(arena->Holds(heap.data()));
    EXPECT_EQ(heap, Numbers(3, 7));
    Numbers fresh(2, 9);
    fresh.swap(heap);
    EXPECT_TRUE(arena->Holds(fresh.data()));
    EXPECT_EQ(heap, Numbers(2, 9));
    heap = copy;
    EXPECT_EQ(heap, (Numbers{0, 1, 2, 3}));
    fresh.clear();
    fresh.shrink_to_fit();
    for (int i = 0; i < 1000; ++i)
        fresh.push_back(i);
    EXPECT_EQ(std::accumulate(fresh.begin(), fresh.end(), 0), 999 * 1000 / 2);
}

}  // namespace
