#pragma once

#include <cstdint>
#include <string>

namespace nemra {

// One entry of an archive as our own walk of the headers reads it.
struct RarEntryHeader {
    std::string name;  // UTF-8, components joined by "/", as stored (not yet checked)
    bool directory = false;
    bool link = false;       // symbolic or hard link, device, pipe: never created
    bool encrypted = false;  // needs a password
    bool split = false;      // continued from or into another volume
    bool stored = false;     // kept without compression
    unsigned version = 0;    // RAR 1.5-4.x: the version needed to unpack (15, 20, 26, 29, 36)
    bool hasCrc = false;
    std::uint32_t crc = 0;  // CRC32 of the unpacked data
    std::uint64_t unpackedSize = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t headerOffset = 0;  // from the archive's marker
    std::uint64_t headerSize = 0;    // the packed data follows the header
    bool dataComplete = true;        // the packed data lies within the file
};

}  // namespace nemra
