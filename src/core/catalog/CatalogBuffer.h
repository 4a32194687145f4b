#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ComplexView.h"
#include "text/ByteReader.h"

namespace nemra {

// The in-memory image of a catalog file with a read position. Integers are little-endian, as
// the function names say. Every read first makes sure the whole field is there and then takes
// it with a ByteReader; a read that fails consumes nothing and leaves its output untouched.
//
// Reading may also take the image in pieces from a source, as the fields ask for them: a file
// that goes wrong early is then refused without being read whole, and what has been parsed is
// dropped from `data`, so memory follows the largest field rather than the file. A reader that
// keeps the image in memory of its own takes it with TakeInto instead, without a copy in
// `data`.
class CatalogBuffer {
public:
    // Fills up to `size` bytes of `buffer` with the next bytes of the image and returns how
    // many it gave, 0 at the end. May throw; the exception passes through the reads.
    using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

    CatalogBuffer() = default;
    explicit CatalogBuffer(std::string image) : data(std::move(image)) {}
    // `expected`: how many bytes the source is likely to give (a file's size when it was
    // opened), 0 when that is not known; a hint for the size of what is read at a time.
    explicit CatalogBuffer(Source source, std::uint64_t expected = 0)
        : m_source(std::move(source)), m_expected(expected) {}

    std::string data;     // the image, or with a source the part of it not yet dropped
    std::size_t pos = 0;  // never beyond data.size()

    // The bytes in `data` after `pos` (with a source, more may follow).
    std::size_t Remaining() const { return data.size() - pos; }
    // No byte follows `pos`, neither in `data` nor from the source.
    bool AtEnd();
    // True when at least `count` bytes follow `pos`, taking more from the source if needed;
    // `data` may then move, and drop what lies before `pos`.
    bool Ensure(std::size_t count) { return Have(count); }
    // Moves the next bytes of the image, those in `data` after `pos` first, into `buffer`
    // until `size` are there or the image ends; returns how many. Consumes them.
    std::size_t TakeInto(char* buffer, std::size_t size);
    // About how many bytes follow `pos`, as far as is known: a hint, not a promise.
    std::uint64_t Expected() const {
        const bool more = m_source && !m_sourceEnded && m_expected > m_fromSource;
        return Remaining() + (more ? m_expected - m_fromSource : 0);
    }

    void PutInt16LE(std::uint16_t value);
    void PutInt32LE(std::int32_t value);
    void PutBytes(const void* bytes, std::size_t count);
    // Length (its low 16 bits) then the bytes; callers check the limit before.
    void PutString(std::string_view text);
    // Count (its low 16 bits) then each value.
    void PutInt16List(ComplexView values);

    bool GetInt16LE(std::int16_t& value);
    bool GetUInt16LE(std::uint16_t& value);
    bool GetInt32LE(std::int32_t& value);
    bool GetBytes(std::size_t count, std::string& out);
    // Fails for a negative length as for one that passes the end.
    bool GetString(std::string& out);
    // Appends the values to `out`. A negative count is an empty list.
    bool GetInt16List(std::vector<std::int16_t>& out);

private:
    // True when at least `count` bytes follow `pos`, taking more from the source if needed.
    bool Have(std::size_t count);
    // A reader of the bytes in `data` after `pos`; reading from it consumes nothing here.
    ByteReader Ahead() const;
    // Runs `read` on Ahead() once `count` bytes follow `pos`; what it read is consumed when it
    // succeeds.
    template <typename Read>
    bool Take(std::size_t count, Read read);
    // Fills buffer[filled, size) from the source until it is full or the source ends, keeping
    // `filled` up to date as it goes, so that it is right should the source throw.
    void FromSource(char* buffer, std::size_t size, std::size_t& filled);

    Source m_source;
    std::uint64_t m_expected = 0;
    std::uint64_t m_fromSource = 0;  // bytes the source has given
    bool m_sourceEnded = false;
};

}  // namespace nemra
