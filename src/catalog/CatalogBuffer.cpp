/*
 * Writes values onto the end of a byte string and reads them back from a moving position. The
 * string and list calls are built on the 16-bit ones, so byte order is settled in a few places.
 * Compound reads remember where they began, because their length prefix is consumed before the
 * body is checked.
 */
#include "catalog/CatalogBuffer.h"

#include <cstring>

namespace nemra {

void CatalogBuffer::PutInt16LE(std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    data.append(bytes, 2);
}

void CatalogBuffer::PutInt32LE(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                           static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24)};
    data.append(bytes, 4);
}

void CatalogBuffer::PutBytes(const void* bytes, std::size_t count) {
    if (count != 0)
        data.append(static_cast<const char*>(bytes), count);
}

void CatalogBuffer::PutString(std::string_view text) {
    PutInt16LE(static_cast<std::uint16_t>(text.size()));
    PutBytes(text.data(), text.size());
}

// The reader takes the count as signed, so only lists of up to 32767 values come back whole.
void CatalogBuffer::PutInt16List(const std::vector<std::int16_t>& values) {
    PutInt16LE(static_cast<std::uint16_t>(values.size()));
    for (const std::int16_t v : values)
        PutInt16LE(static_cast<std::uint16_t>(v));
}

bool CatalogBuffer::GetUInt16LE(std::uint16_t& value) {
    if (Remaining() < 2)
        return false;
    unsigned char b[2];
    std::memcpy(b, data.data() + pos, 2);
    value = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    pos += 2;
    return true;
}

bool CatalogBuffer::GetInt16LE(std::int16_t& value) {
    std::uint16_t u = 0;
    if (!GetUInt16LE(u))
        return false;
    value = static_cast<std::int16_t>(u);
    return true;
}

bool CatalogBuffer::GetInt32LE(std::int32_t& value) {
    if (Remaining() < 4)
        return false;
    unsigned char b[4];
    std::memcpy(b, data.data() + pos, 4);
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted
    // by 24 would overflow int. Bytes FE FF FF FF give 0xFFFFFFFE, which becomes -2.
    const std::uint32_t u =
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    value = static_cast<std::int32_t>(u);
    pos += 4;
    return true;
}

bool CatalogBuffer::GetBytes(std::size_t count, std::string& out) {
    if (Remaining() < count)
        return false;
    out.assign(data, pos, count);
    pos += count;
    return true;
}

bool CatalogBuffer::GetString(std::string& out) {
    const std::size_t start = pos;
    std::int16_t length = 0;
    if (!GetInt16LE(length))
        return false;
    if (length < 0 || !GetBytes(static_cast<std::size_t>(length), out)) {
        // The length was already consumed, so step back over it to leave the position as it was on
        // entry.
        pos = start;
        return false;
    }
    return true;
}

bool CatalogBuffer::GetInt16List(std::vector<std::int16_t>& out) {
    const std::size_t start = pos;
    std::int16_t count = 0;
    if (!GetInt16LE(count))
        return false;
    if (count <= 0)
        return true;
    const auto n = static_cast<std::size_t>(count);
    // Checked before reserving, so a false count neither allocates nor leaves a partial list. With
    // 5 bytes left, 5 / 2 = 2 values fit and a count of 3 fails.
    if (Remaining() / 2 < n) {
        pos = start;
        return false;
    }
    out.reserve(out.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t v = 0;
        GetInt16LE(v);  // cannot fail: the size was checked above
        out.push_back(v);
    }
    return true;
}

}  // namespace nemra
