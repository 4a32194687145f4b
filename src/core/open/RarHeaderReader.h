#pragma once

#include <cstddef>
#include <cstdint>

#include "open/ArchiveSource.h"
#include "open/RarEntryHeader.h"

namespace nemra {

// Walks the headers of a RAR archive (the 1.5-4.x format or RAR 5), reading only the headers
// and unpacking nothing. Every header is checked against its CRC, and no field is trusted to
// lie inside the file: the walk only ever compares a request with the bytes that remain.
class RarHeaderReader {
public:
    enum class Format { Rar4, Rar5 };

    // The offset of the first archive marker in `source` whose main header follows with a
    // matching CRC: self-extracting stubs and recovery records may hold stray markers. A false
    // marker is refused on its header's type and size before its CRC is computed, and the CRCs
    // of all false markers together cover at most kScanWorkFactor times the file's size; a
    // marker met after that is taken for a false one. The whole search therefore reads a file
    // a small, fixed number of times at most.
    static bool FindArchive(ArchiveSource& source, std::uint64_t& offset, Format& format);
    static constexpr std::uint64_t kScanWorkFactor = 4;

    // The archive whose marker FindArchive found at `offset` of `source`; `source` must
    // outlive the reader.
    RarHeaderReader(ArchiveSource& source, std::uint64_t offset, Format format);

    Format GetFormat() const { return m_format; }
    bool IsSolid() const { return m_solid; }
    bool HeadersEncrypted() const { return m_headersEncrypted; }

    // The next file header: 0 with `entry` filled, kRarEndArchive at the end of the archive,
    // kRarBadData when a header is damaged or cut off.
    int Next(RarEntryHeader& entry);

private:
    int NextRar4(RarEntryHeader& entry);
    int NextRar5(RarEntryHeader& entry);

    ArchiveSource& m_source;
    std::uint64_t m_base;  // the marker
    std::uint64_t m_size;  // from the marker to the end of the file
    Format m_format;
    std::uint64_t m_pos = 0;  // from the marker
    bool m_solid = false;
    bool m_headersEncrypted = false;
    bool m_done = false;
};

}  // namespace nemra
