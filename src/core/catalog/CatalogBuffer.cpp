#include "catalog/CatalogBuffer.h"

#include <algorithm>
#include <cstring>

namespace nemra {
namespace {

// How much is asked of the source at a time, unless a field needs more.
constexpr std::size_t kSourceBlock = 65536;

}  // namespace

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

void CatalogBuffer::PutInt16List(const std::vector<std::int16_t>& values) {
    PutInt16LE(static_cast<std::uint16_t>(values.size()));
    for (const std::int16_t v : values)
        PutInt16LE(static_cast<std::uint16_t>(v));
}

bool CatalogBuffer::Have(std::size_t count) {
    if (Remaining() >= count)
        return true;
    if (!m_source || m_sourceEnded)
        return false;
    // What was parsed is never read again: drop it before growing.
    data.erase(0, pos);
    pos = 0;
    std::size_t filled = data.size();
    data.resize(std::max(count, filled + kSourceBlock));
    // The whole room is filled, so a source that hands out little at a time costs no more.
    try {
        while (filled < data.size()) {
            const std::size_t got = m_source(data.data() + filled, data.size() - filled);
            if (got == 0) {
                m_sourceEnded = true;
                break;
            }
            filled += std::min(got, data.size() - filled);
        }
    } catch (...) {
        data.resize(filled);
        throw;
    }
    data.resize(filled);
    return filled >= count;
}

bool CatalogBuffer::AtEnd() {
    return !Have(1);
}

std::uint16_t CatalogBuffer::PeekUInt16LE(std::size_t offset) const {
    unsigned char b[2];
    std::memcpy(b, data.data() + pos + offset, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

bool CatalogBuffer::GetUInt16LE(std::uint16_t& value) {
    if (!Have(2))
        return false;
    value = PeekUInt16LE(0);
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
    if (!Have(4))
        return false;
    unsigned char b[4];
    std::memcpy(b, data.data() + pos, 4);
    const std::uint32_t u =
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    value = static_cast<std::int32_t>(u);
    pos += 4;
    return true;
}

bool CatalogBuffer::GetBytes(std::size_t count, std::string& out) {
    if (!Have(count))
        return false;
    out.assign(data, pos, count);
    pos += count;
    return true;
}

// The count in front of a string or list is only looked at until the whole field is known to
// be there: nothing is consumed when it is not (and no position is held while Have refills).
bool CatalogBuffer::GetString(std::string& out) {
    if (!Have(2))
        return false;
    const auto length = static_cast<std::int16_t>(PeekUInt16LE(0));
    if (length < 0 || !Have(2 + static_cast<std::size_t>(length)))
        return false;
    out.assign(data, pos + 2, static_cast<std::size_t>(length));
    pos += 2 + static_cast<std::size_t>(length);
    return true;
}

bool CatalogBuffer::GetInt16List(std::vector<std::int16_t>& out) {
    if (!Have(2))
        return false;
    const auto count = static_cast<std::int16_t>(PeekUInt16LE(0));
    if (count <= 0) {
        pos += 2;
        return true;
    }
    const auto n = static_cast<std::size_t>(count);
    if (!Have(2 + 2 * n))
        return false;
    out.reserve(out.size() + n);
    for (std::size_t i = 1; i <= n; ++i)
        out.push_back(static_cast<std::int16_t>(PeekUInt16LE(2 * i)));
    pos += 2 + 2 * n;
    return true;
}

}  // namespace nemra
