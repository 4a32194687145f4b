#include "catalog/CatalogReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "catalog/CatalogFormatError.h"
#include "catalog/ImageMemory.h"
#include "catalog/ImageReadAhead.h"
#include "text/ByteReader.h"

namespace nemra {
namespace {

[[noreturn]] void Refuse() {
    throw CatalogFormatError(std::string());  // ReadCatalog adds the file name
}

std::uint16_t U16(const char* p) {
    return LoadU16LE(p);
}

std::int16_t I16(const char* p) {
    return static_cast<std::int16_t>(LoadU16LE(p));
}

std::int32_t I32(const char* p) {
    return static_cast<std::int32_t>(LoadU32LE(p));
}

// The count in front of a number list, a negative one (an empty list) as 0.
std::size_t ListCount(const char* p) {
    const std::int16_t stored = I16(p);
    return static_cast<std::size_t>(stored & ~(stored >> 15));
}

// How much is read at a time, on this thread as on the read-ahead's.
constexpr std::size_t kPiece = ImageReadAhead::kPiece;
// Block sizes: the first the size the image is expected to have, up to a bound; each next one
// twice the one before, up to the largest, but not larger than what the image is expected to
// hold still.
constexpr std::size_t kFirstBlockAtMost = std::size_t{8} << 20;
constexpr std::size_t kLargestBlock = std::size_t{32} << 20;
// From this expected size on, the image is read on a thread of its own while it is parsed.
constexpr std::size_t kReadAheadFrom = std::size_t{4} << 20;

// Rewrites `count` little-endian numbers at `at` as native ComplexIds where they lie, one byte
// earlier when that aligns them: that byte belongs to the count in front of them, which has
// been read. Each number is read before its place is written, and a place never covers a
// number still to be read.
ComplexId* NumbersInPlace(char* at, std::size_t count) {
    char* to = at - reinterpret_cast<std::uintptr_t>(at) % alignof(ComplexId);
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<ComplexId>(LoadU16LE(at + 2 * i));
        ::new (static_cast<void*>(to + 2 * i)) ComplexId(value);
    }
    return std::launder(reinterpret_cast<ComplexId*>(to));
}

// A text's length at `p` and the text it counts, taken when they and the next length are
// there (a length is looked at only once its two bytes are); false, taking nothing, when what
// has been read ends first. A negative length refuses the image.
inline bool TakeText(const char*& p, const char* end, const char*& text, std::uint32_t& size) {
    const std::int16_t length = I16(p);
    if (length < 0)
        Refuse();
    if (end - p < 2 + length + 2)
        return false;
    text = p + 2;
    size = static_cast<std::uint32_t>(length);
    p += 2 + length;
    return true;
}

}  // namespace

CatalogReader::CatalogReader(CatalogBuffer& image) : m_in(image) {}

CatalogReader::~CatalogReader() = default;

std::size_t CatalogReader::NextBlockCapacity(std::size_t begun, std::uint64_t rest) const {
    std::size_t capacity = std::min(2 * m_capacity, kLargestBlock);
    if (rest != 0 && rest < capacity)
        capacity = std::max(begun + static_cast<std::size_t>(rest), kPiece);
    return std::max(capacity, begun + std::max(kPiece, begun));
}

void CatalogReader::GoOnIn(std::shared_ptr<char> block, std::size_t capacity) {
    const std::size_t begun = m_filled - m_pos;
    if (begun != 0)
        std::memcpy(block.get(), m_block.get() + m_pos, begun);
    // The old block stays while folders view it.
    m_block = std::move(block);
    m_capacity = capacity;
    m_filled = begun;
    m_pos = 0;
}

bool CatalogReader::More() {
    if (m_ahead)
        return MoreAhead();
    if (!m_block && m_in.Expected() >= kReadAheadFrom)
        return StartReadAhead();
    const std::size_t begun = m_filled - m_pos;
    // As much again as the record holds so far: a long record is read in a few tries.
    std::size_t want = std::max(kPiece, begun);
    const std::size_t room = m_capacity - m_filled;
    // What the image is expected to hold still; a block that has room for that is not left.
    const std::uint64_t rest = m_in.Expected();
    if (room == 0 || (room < want && room < rest)) {
        std::size_t capacity = 0;
        if (!m_block) {
            capacity =
                rest == 0
                    ? kPiece
                    : static_cast<std::size_t>(std::min<std::uint64_t>(rest, kFirstBlockAtMost));
            capacity = std::max(capacity, begun + want);
        } else {
            capacity = NextBlockCapacity(begun, rest);
        }
        GoOnIn(AllocateImageMemory(capacity), capacity);
    }
    want = std::min(want, m_capacity - m_filled);
    const std::size_t got = m_in.TakeInto(m_block.get() + m_filled, want);
    m_filled += got;
    return got != 0;
}

bool CatalogReader::StartReadAhead() {
    const std::uint64_t rest = m_in.Expected();
    const auto capacity =
        static_cast<std::size_t>(std::min<std::uint64_t>(rest, kFirstBlockAtMost));
    m_block = AllocateImageMemory(capacity);
    m_capacity = capacity;
    m_ahead = ImageReadAhead::Start(m_in);
    if (!m_ahead)
        return More();  // no thread: read on this one
    FillAhead(rest);
    return MoreAhead();
}

void CatalogReader::FillAhead(std::uint64_t rest) {
    // What the image is expected to hold after this block, and so whether a next block's room
    // is worth making ahead; it starts with a record begun, which is mostly much shorter than a
    // piece (a longer one gets a larger block when it comes).
    const std::size_t room = m_capacity - m_filled;
    const std::uint64_t after = rest > room ? rest - room : 0;
    const std::size_t next = after == 0 ? 0 : NextBlockCapacity(kPiece, after);
    m_ahead->Fill(m_block, m_filled, m_capacity, next);
}

bool CatalogReader::MoreAhead() {
    for (;;) {
        const std::size_t filled = m_ahead->Take(m_filled);
        if (filled > m_filled) {
            m_filled = filled;
            return true;
        }
        if (m_ahead->ImageEnded())
            return false;
        // The block is full: go on in a new one that starts with the record begun. The thread
        // no longer takes from the image, so what it is expected to hold may be asked here.
        const std::size_t begun = m_filled - m_pos;
        std::size_t capacity = 0;
        std::shared_ptr<char> block = m_ahead->TakeNext(capacity);
        const std::uint64_t rest = m_in.Expected();
        if (!block || capacity < begun + std::max(kPiece, begun)) {
            capacity = NextBlockCapacity(begun, rest);
            block = AllocateImageMemory(capacity);
        }
        GoOnIn(std::move(block), capacity);
        FillAhead(rest);
    }
}

bool CatalogReader::AtImageEnd() {
    if (!m_ahead)
        return m_in.AtEnd();
    if (m_ahead->Take(m_filled) > m_filled)
        return false;
    return m_ahead->ImageEnded() || m_in.AtEnd();
}

void CatalogReader::Need(std::size_t count) {
    while (m_filled - m_pos < count) {
        if (!More())
            Refuse();
    }
}

// Every length is checked against what has been read, together with the field it counts and the
// next length: four checks an entry.
inline bool CatalogReader::ParseEntry(const char*& p, CatalogEntry& e) {
    const char* const end = m_block.get() + m_filled;
    if (end - p < 2 || !TakeText(p, end, e.m_name, e.m_nameSize) ||
        !TakeText(p, end, e.m_description, e.m_descriptionSize))
        return false;
    const std::size_t count = ListCount(p);
    if (static_cast<std::size_t>(end - p) < 2 + 2 * count + 2)  // the numbers and the flags
        return false;
    e.m_complexes = nullptr;
    e.m_complexCount = static_cast<std::uint32_t>(count);
    // Without a branch: how many numbers an entry has varies from one to the next, and a
    // mispredicted jump costs more than the store.
    m_numbers[m_numberCount] = {&e, static_cast<std::size_t>(p + 2 - m_block.get())};
    m_numberCount += count != 0;
    p += 2 + 2 * count;
    e.flags = U16(p);
    p += 2;
    return true;
}

bool CatalogReader::ParseFolder(CatalogFolder& folder) {
    m_numberCount = 0;
    folder.files.clear();
    const char* const start = m_block.get() + m_pos;
    const char* const end = m_block.get() + m_filled;
    const char* p = start;
    if (!ParseEntry(p, folder) || end - p < 2)
        return false;
    const std::int16_t fileCount = I16(p);
    p += 2;
    if (fileCount > 0) {
        // Reserved first: the numbers to rewrite point at the records. A record that was cut
        // off parses again into the same room.
        if (folder.files.capacity() == 0)
            folder.files = CatalogFiles(RecordAllocator<CatalogFile>(m_records));
        folder.files.reserve(static_cast<std::size_t>(fileCount));
        if (m_numbers.size() < 1 + static_cast<std::size_t>(fileCount))
            m_numbers.resize(1 + static_cast<std::size_t>(fileCount));
        for (std::int16_t k = 0; k < fileCount; ++k) {
            if (!ParseEntry(p, folder.files.emplace_back()))
                return false;
        }
    }
    if (end - p < 4)
        return false;
    folder.depth = I32(p);
    p += 4;

    for (std::size_t i = 0; i < m_numberCount; ++i) {
        const Numbers& n = m_numbers[i];
        n.entry->m_complexes = NumbersInPlace(m_block.get() + n.at, n.entry->m_complexCount);
    }
    const auto size = static_cast<std::size_t>(p - start);
    folder.m_texts.Adopt(m_block, size);
    m_pos += size;
    return true;
}

void CatalogReader::ReadFolder(CatalogFolder& folder) {
    while (!ParseFolder(folder)) {
        if (!More())
            Refuse();
    }
    folder.ScheduleCheck();
}

void CatalogReader::ReadCategories(Catalog& catalog) {
    Need(2);
    const std::int16_t count = I16(m_block.get() + m_pos);
    m_pos += 2;
    catalog.categories.clear();
    for (std::int16_t k = 0; k < count; ++k) {
        Category c;
        Need(4 + 2);
        const char* at = m_block.get() + m_pos;
        c.number = I32(at);
        const std::int16_t length = I16(at + 4);
        if (length < 0)
            Refuse();
        const auto size = static_cast<std::size_t>(length);
        Need(6 + size);
        c.text.assign(m_block.get() + m_pos + 6, size);
        m_pos += 6 + size;
        catalog.categories.push_back(std::move(c));
    }
}

void CatalogReader::Read(Catalog& catalog) {
    // A file's record takes 40 bytes, its entry in the image mostly 100 or more.
    m_records = std::make_shared<RecordArena>(static_cast<std::size_t>(
        std::min<std::uint64_t>(m_in.Expected() / 8 * 3, std::size_t{1} << 30)));
    Need(2);
    const std::int16_t folderCount = I16(m_block.get() + m_pos);
    m_pos += 2;
    if (folderCount < 1)
        Refuse();
    catalog.ReserveFolders(static_cast<std::size_t>(folderCount));
    for (std::int16_t i = 0; i < folderCount; ++i) {
        CatalogFolder* folder = nullptr;
        if (i == 0) {
            catalog.folders.push_back(&catalog);
            folder = &catalog;
        } else {
            folder = catalog.AddUnlinkedFolder();
        }
        ReadFolder(*folder);
    }
    ReadCategories(catalog);
    m_records->Seal();
    if (m_pos != m_filled || !AtImageEnd() || !catalog.LinkFolders())
        Refuse();
}

}  // namespace nemra
