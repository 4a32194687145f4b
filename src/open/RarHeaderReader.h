#pragma once

#include <cstddef>
#include <cstdint>

#include "open/RarEntryHeader.h"

namespace nemra {

// Walks the headers of a RAR archive (the 1.5-4.x format or RAR 5) held in memory, without
// unpacking anything. Every header is checked against its CRC, and no field is trusted to lie
// inside the buffer: the walk only ever compares a request with the bytes that remain.
class RarHeaderReader {
public:
    enum class Format { Rar4, Rar5 };

    // The first archive marker in `data` whose main header follows with a matching CRC:
    // self-extracting stubs and recovery records may hold stray markers.
    static bool FindArchive(const unsigned char* data, std::size_t size, std::size_t& offset,
                            Format& format);

    // `data` starts at a marker that FindArchive confirmed.
    RarHeaderReader(const unsigned char* data, std::size_t size, Format format);

    Format GetFormat() const { return format_; }
    bool IsSolid() const { return solid_; }
    bool HeadersEncrypted() const { return headersEncrypted_; }

    // The next file header: 0 with `entry` filled, kRarEndArchive at the end of the archive,
    // kRarBadData when a header is damaged or cut off.
    int Next(RarEntryHeader& entry);

private:
    int NextRar4(RarEntryHeader& entry);
    int NextRar5(RarEntryHeader& entry);

    const unsigned char* data_;
    std::size_t size_;
    Format format_;
    std::size_t pos_ = 0;
    bool solid_ = false;
    bool headersEncrypted_ = false;
    bool done_ = false;
};

}  // namespace nemra
