#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nemra {

// The in-memory image of a catalog file with a read position. Integers are little-endian, as
// the function names say. Every read first compares its size with the bytes remaining, and a
// read that fails consumes nothing and leaves its output untouched.
class CatalogBuffer {
public:
    CatalogBuffer() = default;
    explicit CatalogBuffer(std::string image) : data(std::move(image)) {}

    std::string data;
    std::size_t pos = 0;  // never beyond data.size()

    std::size_t Remaining() const { return data.size() - pos; }

    void PutInt16LE(std::uint16_t value);
    void PutInt32LE(std::int32_t value);
    void PutBytes(const void* bytes, std::size_t count);
    // Length (its low 16 bits) then the bytes; callers check the limit before.
    void PutString(std::string_view text);
    // Count (its low 16 bits) then each value.
    void PutInt16List(const std::vector<std::int16_t>& values);

    bool GetInt16LE(std::int16_t& value);
    bool GetUInt16LE(std::uint16_t& value);
    bool GetInt32LE(std::int32_t& value);
    bool GetBytes(std::size_t count, std::string& out);
    // Fails for a negative length as for one that passes the end.
    bool GetString(std::string& out);
    // Appends the values to `out`. A negative count is an empty list.
    bool GetInt16List(std::vector<std::int16_t>& out);
};

}  // namespace nemra
