#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace nemra {

// Little-endian integers at a place already known to hold them: for loops that check a whole
// record's bounds once (the catalog's reader and writers). Everything else reads through
// ByteReader, which checks each field.
inline std::uint16_t LoadU16LE(const void* at) {
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
inline std::uint32_t LoadU32LE(const void* at) {
    const auto* b = static_cast<const unsigned char*>(at);
    return static_cast<std::uint32_t>(LoadU16LE(b)) | static_cast<std::uint32_t>(LoadU16LE(b + 2))
                                                          << 16;
}
// Returns the place after the value.
inline char* StoreU16LE(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
    return at + 2;
}
inline char* StoreU32LE(char* at, std::uint32_t value) {
    return StoreU16LE(StoreU16LE(at, static_cast<std::uint16_t>(value & 0xFFFF)),
                      static_cast<std::uint16_t>(value >> 16));
}

// Reads fields front to back from a bounded range of bytes: the catalog file's image and the
// headers of archives. Every read first compares what it needs with what remains, so no field
// is trusted to lie inside the range; a read that fails consumes nothing and leaves its output
// untouched. Integers are little-endian, as the names say. A copy of a reader reads on without
// moving the original, which is how a field is looked at before it is taken.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}
    ByteReader(const char* data, std::size_t size)
        : ByteReader(reinterpret_cast<const unsigned char*>(data), size) {}

    std::size_t Remaining() const { return m_size - m_pos; }
    std::size_t Position() const { return m_pos; }
    // The next byte; valid while Remaining() is not 0.
    const unsigned char* Here() const { return m_data + m_pos; }

    [[nodiscard]] bool Skip(std::uint64_t count) {
        if (count > Remaining())
            return false;
        m_pos += static_cast<std::size_t>(count);
        return true;
    }
    [[nodiscard]] bool ReadU8(std::uint8_t& value) {
        if (Remaining() < 1)
            return false;
        value = m_data[m_pos++];
        return true;
    }
    [[nodiscard]] bool ReadU16LE(std::uint16_t& value) {
        unsigned char b[2];
        if (!Copy(b, sizeof b))
            return false;
        value = LoadU16LE(b);
        return true;
    }
    [[nodiscard]] bool ReadU32LE(std::uint32_t& value) {
        unsigned char b[4];
        if (!Copy(b, sizeof b))
            return false;
        value = LoadU32LE(b);
        return true;
    }
    [[nodiscard]] bool ReadBytes(std::size_t count, std::string& out) {
        if (count > Remaining())
            return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_pos), count);
        m_pos += count;
        return true;
    }

private:
    bool Copy(unsigned char* out, std::size_t count) {
        if (count > Remaining())
            return false;
        std::memcpy(out, m_data + m_pos, count);
        m_pos += count;
        return true;
    }

    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;  // never beyond m_size
};

}  // namespace nemra
