#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"
#include "catalog/RecordArena.h"

namespace nemra {

class ImageReadAhead;

// Parses a catalog file image into a new, empty catalog. The image is read into blocks of
// memory that are never moved or reused (ImageMemory), a piece at a time, and each folder's
// record is parsed where it lies, while the piece is fresh in the cache: the entries view their
// texts in the block and the folder's text store shares the block (TextStore::Adopt), so no
// text is copied and a block lives as long as the last folder that views it. The complex
// numbers are rewritten where they lie as native, aligned numbers once the record is known
// whole. A record that runs past what has been read is parsed again once more is there (from a
// new, larger block that starts with it when the block is full), so the image is never read
// far ahead of the parse, and an image that claims more than it holds is refused as soon as it
// runs out. An image said to be large is read on a thread of its own (ImageReadAhead), at most
// a megabyte ahead of the parse and into the block the parse is in, while the parse goes on.
class CatalogReader {
public:
    explicit CatalogReader(CatalogBuffer& image);
    ~CatalogReader();
    CatalogReader(const CatalogReader&) = delete;
    CatalogReader& operator=(const CatalogReader&) = delete;

    // Throws CatalogFormatError (with no file name) for an image it refuses; `catalog` then
    // holds the folders made so far, owned as AddUnlinkedFolder owns them.
    void Read(Catalog& catalog);

private:
    // An entry's complex numbers, still as stored at `at` (an offset in the block), to be
    // rewritten once its folder's record has been parsed whole.
    struct Numbers {
        CatalogEntry* entry;
        std::size_t at;
    };

    // Reads more of the image after what the block holds: at least as much again as follows
    // the read position (the start of a record not yet whole), into a new block that starts
    // with those bytes when this one is full. False when the image gave nothing more.
    bool More();
    // Makes `block`, of `capacity` bytes, the one read into, starting with the record begun.
    void GoOnIn(std::shared_ptr<char> block, std::size_t capacity);
    // The capacity of a block that follows a full one and starts with `begun` bytes, when the
    // image is expected to hold `rest` more.
    std::size_t NextBlockCapacity(std::size_t begun, std::uint64_t rest) const;
    // More on a large image: starts reading it on a thread of its own (ImageReadAhead), or
    // reads on this one when no thread can be started.
    bool StartReadAhead();
    // Hands the thread the block to fill from m_filled on, `rest` bytes being expected.
    void FillAhead(std::uint64_t rest);
    // More from what the thread has read, going on in a new block when the block is full.
    bool MoreAhead();
    // No byte of the image follows what has been parsed.
    bool AtImageEnd();
    // At least `count` bytes follow the read position, or the image is refused.
    void Need(std::size_t count);

    // Parses one entry at `p`; false when what has been read ends first.
    bool ParseEntry(const char*& p, CatalogEntry& e);
    // Parses the folder record at the read position; false when what has been read ends
    // within it.
    bool ParseFolder(CatalogFolder& folder);
    void ReadFolder(CatalogFolder& folder);
    void ReadCategories(Catalog& catalog);

    CatalogBuffer& m_in;
    std::shared_ptr<char> m_block;
    std::size_t m_capacity = 0;  // of m_block
    std::size_t m_filled = 0;    // bytes of the image in m_block
    std::size_t m_pos = 0;       // the read position in m_block
    // An entry for every entry of the folder being parsed; the first `m_numberCount` are
    // those with numbers.
    std::vector<Numbers> m_numbers = std::vector<Numbers>(1);  // the folder's own at least
    std::size_t m_numberCount = 0;
    // Where the folders' file records go.
    std::shared_ptr<RecordArena> m_records;
    // Last, so that its thread ends before the rest goes.
    std::unique_ptr<ImageReadAhead> m_ahead;
};

}  // namespace nemra
