/*
 * Appends catalog fields to `data` and parses them back from `pos`. Typed reads go through Take,
 * which has Have secure the bytes, lets a ByteReader decode them and moves `pos` only on success.
 * Have refills `data` through FromSource, and TakeInto empties `data` before letting the source
 * write straight into the caller's buffer. Both share `m_sourceEnded`, so a source that has
 * reported its end is not called again.
 */
#include "catalog/CatalogBuffer.h"

#include <algorithm>
#include <cstring>

namespace nemra {
namespace {

// How much is asked of the source at a time, unless a field needs more.
constexpr std::size_t kSourceBlock = 65536;

}  // namespace

void CatalogBuffer::PutInt16LE(std::uint16_t value) {
    char bytes[2];
    data.append(bytes, StoreU16LE(bytes, value));
}

void CatalogBuffer::PutInt32LE(std::int32_t value) {
    char bytes[4];
    data.append(bytes, StoreU32LE(bytes, static_cast<std::uint32_t>(value)));
}

void CatalogBuffer::PutBytes(const void* bytes, std::size_t count) {
    if (count != 0)
        data.append(static_cast<const char*>(bytes), count);
}

void CatalogBuffer::PutString(std::string_view text) {
    PutInt16LE(static_cast<std::uint16_t>(text.size()));
    PutBytes(text.data(), text.size());
}

void CatalogBuffer::PutInt16List(ComplexView values) {
    PutInt16LE(static_cast<std::uint16_t>(values.size()));
    for (const std::int16_t v : values)
        PutInt16LE(static_cast<std::uint16_t>(v));
}

// A refill moves the unread bytes to the front of `data`, so pointers and ByteReaders obtained
// earlier are invalid afterwards. False means the image ends first; the bytes that did arrive stay
// readable.
bool CatalogBuffer::Have(std::size_t count) {
    if (Remaining() >= count)
        return true;
    if (!m_source || m_sourceEnded)
        return false;
    // What was parsed is never read again: drop it before growing.
    data.erase(0, pos);
    pos = 0;
    std::size_t filled = data.size();
    // With 1 byte left and 4 wanted, the buffer becomes 65537 bytes; a count above that sets the
    // size itself.
    data.resize(std::max(count, filled + kSourceBlock));
    // The whole room is filled, so a source that hands out little at a time costs no more.
    try {
        FromSource(data.data(), data.size(), filled);
    } catch (...) {
        // Cuts off the room that was not filled, since Remaining would otherwise count it as image
        // bytes.
        data.resize(filled);
        throw;
    }
    data.resize(filled);
    return filled >= count;
}

std::size_t CatalogBuffer::TakeInto(char* buffer, std::size_t size) {
    std::size_t given = std::min(size, Remaining());
    if (given != 0)
        std::memcpy(buffer, data.data() + pos, given);
    pos += given;
    if (m_source && !m_sourceEnded)
        FromSource(buffer, size, given);
    return given;
}

void CatalogBuffer::FromSource(char* buffer, std::size_t size, std::size_t& filled) {
    while (filled < size) {
        const std::size_t got = m_source(buffer + filled, size - filled);
        if (got == 0) {
            m_sourceEnded = true;
            return;
        }
        // Clamped so that `filled` cannot pass `size`, even if the source reports more than it was
        // asked for.
        const std::size_t used = std::min(got, size - filled);
        filled += used;
        m_fromSource += used;
    }
}

bool CatalogBuffer::AtEnd() {
    return !Have(1);
}

ByteReader CatalogBuffer::Ahead() const {
    return ByteReader(data.data() + pos, Remaining());
}

template <typename Read>
bool CatalogBuffer::Take(std::size_t count, Read read) {
    if (!Have(count))
        return false;
    ByteReader in = Ahead();
    if (!read(in))
        return false;
    // Position counts from `pos`, because the reader was made over the bytes that start there.
    pos += in.Position();
    return true;
}

bool CatalogBuffer::GetUInt16LE(std::uint16_t& value) {
    return Take(2, [&value](ByteReader& in) { return in.ReadU16LE(value); });
}

bool CatalogBuffer::GetInt16LE(std::int16_t& value) {
    std::uint16_t u = 0;
    if (!GetUInt16LE(u))
        return false;
    value = static_cast<std::int16_t>(u);
    return true;
}

bool CatalogBuffer::GetInt32LE(std::int32_t& value) {
    std::uint32_t u = 0;
    if (!Take(4, [&u](ByteReader& in) { return in.ReadU32LE(u); }))
        return false;
    value = static_cast<std::int32_t>(u);
    return true;
}

bool CatalogBuffer::GetBytes(std::size_t count, std::string& out) {
    return Take(count, [count, &out](ByteReader& in) { return in.ReadBytes(count, out); });
}

// The count in front of a string or list is only looked at until the whole field is known to
// be there: nothing is consumed when it is not (and no position is held while Have refills).
bool CatalogBuffer::GetString(std::string& out) {
    std::uint16_t stored = 0;
    if (!Have(2) || !Ahead().ReadU16LE(stored))
        return false;
    // The length is read as signed: stored 0xFFFF becomes -1 and is refused, so the longest
    // readable string is 32767 bytes.
    const auto length = static_cast<std::int16_t>(stored);
    if (length < 0)
        return false;
    const auto size = static_cast<std::size_t>(length);
    // The 2 length bytes are still unread, so they are counted and skipped here: a length of 5
    // needs 7 bytes.
    return Take(2 + size,
                [size, &out](ByteReader& in) { return in.Skip(2) && in.ReadBytes(size, out); });
}

bool CatalogBuffer::GetInt16List(std::vector<std::int16_t>& out) {
    std::uint16_t stored = 0;
    if (!Have(2) || !Ahead().ReadU16LE(stored))
        return false;
    const auto count = static_cast<std::int16_t>(stored);
    // An empty list is complete with its count, so those 2 bytes are consumed and `out` stays as
    // it was.
    if (count <= 0) {
        pos += 2;
        return true;
    }
    const auto n = static_cast<std::size_t>(count);
    return Take(2 + 2 * n, [n, &out](ByteReader& in) {
        if (!in.Skip(2))
            return false;
        // Take has already found all 2 * n bytes, so a count larger than the image fails before
        // this allocates or appends.
        out.reserve(out.size() + n);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint16_t value = 0;
            if (!in.ReadU16LE(value))
                return false;
            out.push_back(static_cast<std::int16_t>(value));
        }
        return true;
    });
}

}  // namespace nemra
