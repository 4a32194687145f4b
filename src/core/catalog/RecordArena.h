#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace nemra {

// Room in bulk for the file records of a catalog being loaded: a few large blocks of image
// memory that the loading hands out in order, instead of a heap block per folder. A million
// records of fresh heap cost a page fault per 4 KiB on the loading thread; in a few blocks of
// huge pages, made on several threads, they cost a few. Records are never given back one by
// one: the room lives as long as the last record list that holds it (RecordAllocator), and
// once the load ends (Seal) the arena hands out nothing more, so lists that grow afterwards
// go to the heap and leave at most what the load took behind.
class RecordArena {
public:
    // `expected`: about how many bytes the records will take, a hint for the first block.
    explicit RecordArena(std::size_t expected);

    // `size` bytes aligned for any record, or null once sealed.
    void* Take(std::size_t size);
    // Whether `p` lies in room this arena made.
    bool Holds(const void* p) const;
    void Seal() { m_sealed = true; }

private:
    struct Block {
        std::shared_ptr<char> memory;
        char* end;
    };

    std::vector<Block> m_blocks;
    char* m_next = nullptr;  // in the last block
    std::size_t m_nextBlock;
    bool m_sealed = false;
};

}  // namespace nemra
