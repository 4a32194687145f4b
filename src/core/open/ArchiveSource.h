#pragma once

#include <cstddef>
#include <cstdint>

namespace nemra {

// The bytes of an archive, read by offset a piece at a time, so that only what the format
// needs is ever held: the headers, never the packed data.
class ArchiveSource {
public:
    virtual ~ArchiveSource() = default;

    virtual std::uint64_t Size() const = 0;

    // The `size` bytes at `offset`, valid until the next call; nullptr when not all of them
    // can be read (they lie beyond the end, or reading failed).
    virtual const unsigned char* Read(std::uint64_t offset, std::size_t size) = 0;
};

}  // namespace nemra
