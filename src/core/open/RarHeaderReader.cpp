/*
 * Finds a RAR archive in a byte source and walks its headers, turning one file header at a time
 * into a RarEntryHeader. FindArchive tries each marker it meets and takes the first one followed
 * by a valid main header; the constructor then checks that header again and sets the position just
 * behind it. Each call of Next goes on from there in the walk of its format, passing over blocks
 * that are not files. Both walks share the position, counted from the marker, and a flag that ends
 * the walk for good. Pointers into the source last only until its next read, which dictates the
 * order of many steps below.
 */
#include "open/RarHeaderReader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "open/RarError.h"
#include "text/ByteReader.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// The two markers agree in their first six bytes and differ in the seventh, so no place in a file
// can match both.
constexpr unsigned char kMarker4[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr unsigned char kMarker5[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};

// Block types of the 1.5-4.x format.
constexpr unsigned kMainHead = 0x73;
constexpr unsigned kFileHead = 0x74;
constexpr unsigned kNewSubHead = 0x7A;
// Also the upper bound of the block types the walk accepts; a type outside 0x73 to 0x7B counts as
// damage.
constexpr unsigned kEndHead = 0x7B;

// Flags of the 1.5-4.x format.
constexpr unsigned kMainOldComment = 0x0002;
constexpr unsigned kMainSolid = 0x0008;
constexpr unsigned kMainPassword = 0x0080;
constexpr unsigned kFileSplitBefore = 0x0001;
constexpr unsigned kFileSplitAfter = 0x0002;
constexpr unsigned kFilePassword = 0x0004;
constexpr unsigned kFileOldComment = 0x0008;
constexpr unsigned kFileDirectoryMask = 0x00E0;
constexpr unsigned kFileLarge = 0x0100;
constexpr unsigned kFileUnicode = 0x0200;
constexpr unsigned kLongBlock = 0x8000;

constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostMacOs = 4;
constexpr unsigned kHostBeOs = 5;

// RAR 5 header types and flags.
constexpr std::uint64_t kRar5Main = 1;
constexpr std::uint64_t kRar5File = 2;
constexpr std::uint64_t kRar5Encryption = 4;
constexpr std::uint64_t kRar5End = 5;
constexpr std::uint64_t kRar5HasExtra = 0x01;
constexpr std::uint64_t kRar5HasData = 0x02;
constexpr std::uint64_t kRar5SplitBefore = 0x08;
constexpr std::uint64_t kRar5SplitAfter = 0x10;
// The next three are bits of the file header's own flag field, not of the flags each header begins
// with: 0x01 means a directory here, but an extra area there.
constexpr std::uint64_t kRar5FileDirectory = 0x01;
constexpr std::uint64_t kRar5FileTime = 0x02;
constexpr std::uint64_t kRar5FileCrc = 0x04;
constexpr std::uint64_t kRar5MainSolid = 0x04;
constexpr std::uint64_t kRar5ExtraEncryption = 1;
constexpr std::uint64_t kRar5ExtraRedirection = 5;
constexpr std::uint64_t kRar5MaxHeader = 2 * 1024 * 1024;

// zlib takes the length as a uInt, which can be narrower than size_t, so the data goes in by
// pieces of at most 1 GiB, each continuing the CRC of the one before.
std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// A RAR 5 variable-length integer: 7 bits per byte, low bits first, at most 10 bytes. Consumes
// nothing when it fails.
bool ReadVint(ByteReader& reader, std::uint64_t& value) {
    // Reading goes through a copy; the caller's reader moves only once the last byte of the number
    // has been seen.
    ByteReader ahead = reader;
    std::uint64_t result = 0;
    for (unsigned i = 0; i < 10; ++i) {
        std::uint8_t b = 0;
        if (!ahead.ReadU8(b))
            return false;
        // The bytes 0x85 0x02 give 5 + (2 << 7) = 261. The tenth byte is shifted by 63, so only
        // its lowest bit still fits in the result.
        result |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            reader = ahead;
            value = result;
            return true;
        }
    }
    // Ten bytes that all announce another one are no valid number.
    return false;
}

// The Unicode form of a 1.5-4.x name: after the 8-bit name and a zero byte comes a compact
// encoding of UTF-16 units that refers back to the 8-bit bytes.
std::u16string DecodeRar4Unicode(const unsigned char* name, std::size_t nameSize,
                                 const unsigned char* enc, std::size_t encSize) {
    std::u16string out;
    // A run of two or three bytes can yield up to 129 units, so the output needs a limit of its
    // own; the input size alone would not keep it small.
    const std::size_t maxOut = 4096;
    std::size_t pos = 0;
    if (encSize == 0)
        return out;
    // The first byte is the high half shared by the units of case 1 and by corrected runs.
    const unsigned highByte = enc[pos++];
    unsigned flags = 0;
    int flagBits = 0;
    while (pos < encSize && out.size() < maxOut) {
        // A flags byte holds four codes of two bits, taken from the top: 0x1B selects the cases 0,
        // 1, 2 and 3 in turn. It may be the last byte of the input, which is why each case checks
        // `pos` again. Input that ends early keeps the units decoded so far.
        if (flagBits == 0) {
            flags = enc[pos++];
            flagBits = 8;
        }
        switch (flags >> 6) {
            case 0:
                if (pos >= encSize)
                    return out;
                out += static_cast<char16_t>(enc[pos++]);
                break;
            case 1:
                if (pos >= encSize)
                    return out;
                out += static_cast<char16_t>(enc[pos++] + (highByte << 8));
                break;
            case 2:
                if (pos + 1 >= encSize)
                    return out;
                // A full unit, low byte first, for characters outside the shared high half.
                out += static_cast<char16_t>(enc[pos] + (enc[pos + 1] << 8));
                pos += 2;
                break;
            default: {
                if (pos >= encSize)
                    return out;
                // A run copies from the 8-bit name at the index the output has reached, not from a
                // position of its own. With 3 units written, a length byte of 1 copies name[3] to
                // name[5], since 2 is added to the length.
                unsigned length = enc[pos++];
                if (length & 0x80) {
                    if (pos >= encSize)
                        return out;
                    const unsigned correction = enc[pos++];
                    for (length = (length & 0x7F) + 2; length > 0 && out.size() < maxOut;
                         --length) {
                        const std::size_t at = out.size();
                        if (at >= nameSize)
                            return out;
                        // The correction is added modulo 256 before the high half is set: the name
                        // byte 0xF0 with correction 0x20 and high byte 0x04 gives 0x0410.
                        out += static_cast<char16_t>(((name[at] + correction) & 0xFF) +
                                                     (highByte << 8));
                    }
                } else {
                    for (length += 2; length > 0 && out.size() < maxOut; --length) {
                        const std::size_t at = out.size();
                        if (at >= nameSize)
                            return out;
                        out += static_cast<char16_t>(name[at]);
                    }
                }
                break;
            }
        }
        // Moves the next code to the top two bits; the mask drops the used one, so that `flags >>
        // 6` stays within 0 to 3.
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    return out;
}

// Takes one of three routes to UTF-8: the field as it stands, the compact Unicode form, or the
// 8-bit name converted according to the host. Only a header with the Unicode flag can take the
// first two, and the zero byte decides between them.
std::string DecodeRar4Name(const unsigned char* field, std::size_t size, bool unicode,
                           unsigned host) {
    std::string name;
    const void* zero = unicode ? std::memchr(field, 0, size) : nullptr;
    if (unicode && zero == nullptr) {
        // Without the zero byte the field holds the name in UTF-8.
        name = SanitizeUtf8({reinterpret_cast<const char*>(field), size});
    } else if (unicode) {
        // The zero byte lies inside the field, so `nameSize` is at most size - 1 and the size of
        // the encoded part below cannot wrap round.
        const std::size_t nameSize =
            static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - field);
        std::u16string units =
            DecodeRar4Unicode(field, nameSize, field + nameSize + 1, size - nameSize - 1);
        // A zero unit ends the name, as a zero byte does in the 8-bit form.
        const std::size_t end = units.find(u'\0');
        if (end != std::u16string::npos)
            units.resize(end);
        name = Utf16ToUtf8(units);
    } else {
        std::size_t n = size;
        if (const void* z = std::memchr(field, 0, size)) {
            n = static_cast<std::size_t>(static_cast<const unsigned char*>(z) - field);
        }
        const std::string_view raw(reinterpret_cast<const char*>(field), n);
        // Unix-like hosts store UTF-8; DOS, OS/2, Windows (and anything unknown) the OEM
        // code page, 866 for the Russian systems this library comes from.
        if (host == kHostUnix || host == kHostMacOs || host == kHostBeOs) {
            name = SanitizeUtf8({reinterpret_cast<const char*>(field), n});
        } else {
            name = Cp866ToUtf8(raw);
        }
    }
    // Both separators stand between components in this format.
    for (char& c : name) {
        // Replacing after the conversion cannot damage a character: in UTF-8 the byte of a
        // backslash never occurs inside a longer sequence.
        if (c == '\\')
            c = '/';
    }
    return name;
}

// What the main header tells.
struct MainHeader {
    std::uint64_t size = 0;  // with its CRC and size fields
    bool solid = false;
    // Filled for the 1.5-4.x format only; the RAR 5 check leaves it false.
    bool encrypted = false;
};

// Draws `cost` from `budget` when there is one; false when it does not hold that much.
bool Spend(std::uint64_t* budget, std::uint64_t cost) {
    if (budget == nullptr)
        return true;
    // A cost that does not fit leaves the budget as it was, so a cheaper candidate later on can
    // still be checked.
    if (cost > *budget)
        return false;
    *budget -= cost;
    return true;
}

// The 1.5-4.x main header at `offset` (just after the marker): its type and size are checked
// first, then its CRC, whose cost is drawn from `budget`.
bool Rar4MainHeaderAt(ArchiveSource& source, std::uint64_t offset, MainHeader* main,
                      std::uint64_t* budget) {
    // `offset` must not lie beyond the end of the source, or this unsigned difference wraps. Both
    // callers have already found the whole marker before it.
    const std::uint64_t left = source.Size() - offset;
    const unsigned char* p = source.Read(offset, 7);
    if (p == nullptr)
        return false;
    ByteReader c(p, 7);
    std::uint16_t crc = 0, flags = 0, headSize = 0;
    std::uint8_t type = 0;
    if (!c.ReadU16LE(crc) || !c.ReadU8(type) || !c.ReadU16LE(flags) || !c.ReadU16LE(headSize))
        return false;
    // The minimum of 13 also keeps the shorter CRC range below inside the header: 2 bytes of CRC
    // field and 11 covered bytes are exactly 13.
    if (type != kMainHead || headSize < 13 || headSize > left)
        return false;
    const std::size_t covered = (flags & kMainOldComment) ? 11 : headSize - 2u;
    if (!Spend(budget, covered))
        return false;
    // Only what the CRC covers is read: with the old comment flag that is 11 bytes, however
    // large the header claims to be.
    p = source.Read(offset, 2 + covered);
    // The header keeps only the low 16 bits of the CRC32, and its own two CRC bytes are not
    // covered.
    if (p == nullptr || (Crc32(p + 2, covered) & 0xFFFF) != crc)
        return false;
    if (main) {
        main->size = headSize;
        main->solid = (flags & kMainSolid) != 0;
        main->encrypted = (flags & kMainPassword) != 0;
    }
    return true;
}

// One RAR 5 header at `offset`, its size checked against what remains of the file (and, when
// `type` is given, its type) before its CRC, whose cost is drawn from `budget`. `body` receives
// the bytes after the size field, valid until the next read of `source`; `total` the header's
// length with its CRC and size fields.
bool Rar5HeaderAt(ArchiveSource& source, std::uint64_t offset, ByteReader& body, std::size_t& total,
                  const std::uint64_t* type = nullptr, std::uint64_t* budget = nullptr) {
    const std::uint64_t left = source.Size() - offset;
    // CRC, the size and the type: 4 bytes and two numbers of at most 10 bytes each.
    const std::size_t prefix = static_cast<std::size_t>(std::min<std::uint64_t>(24, left));
    const unsigned char* p = source.Read(offset, prefix);
    if (p == nullptr)
        return false;
    ByteReader c(p, prefix);
    std::uint32_t crc = 0;
    std::uint64_t headSize = 0;
    if (!c.ReadU32LE(crc) || !ReadVint(c, headSize))
        return false;
    // The declared size counts from here on. With a one-byte size field holding 13, this is 5, the
    // header takes 18 bytes in all, and the CRC covers the last 14, size field included.
    const std::size_t sizeFieldEnd = c.Position();
    // `sizeFieldEnd` is at most `prefix` and so at most `left`, which keeps the subtraction from
    // wrapping.
    if (headSize == 0 || headSize > kRar5MaxHeader || headSize > left - sizeFieldEnd)
        return false;
    if (type) {
        // The type is read from no more than the declared header, so a short header cannot borrow
        // bytes from what follows. A wrong type is turned down before it costs budget or a large
        // read.
        ByteReader start(c.Here(), std::min<std::size_t>(c.Remaining(), headSize));
        std::uint64_t found = 0;
        if (!ReadVint(start, found) || found != *type)
            return false;
    }
    total = sizeFieldEnd + static_cast<std::size_t>(headSize);
    if (!Spend(budget, total - 4))
        return false;
    // This read ends the life of the first `p` and of `c`; only the offset `sizeFieldEnd` carries
    // over.
    p = source.Read(offset, total);
    if (p == nullptr || Crc32(p + 4, total - 4) != crc)
        return false;
    body = ByteReader(p + sizeFieldEnd, static_cast<std::size_t>(headSize));
    return true;
}

bool Rar5MainHeaderAt(ArchiveSource& source, std::uint64_t offset, MainHeader* main,
                      std::uint64_t* budget) {
    ByteReader body;
    std::size_t total = 0;
    if (!Rar5HeaderAt(source, offset, body, total, &kRar5Main, budget))
        return false;
    std::uint64_t type = 0, flags = 0, extraSize = 0, archiveFlags = 0;
    // `body` begins with the type, which has to be consumed again to reach the flags.
    if (!ReadVint(body, type) || type != kRar5Main || !ReadVint(body, flags))
        return false;
    // The extra size is read only to get past it to the archive flags.
    if ((flags & kRar5HasExtra) && !ReadVint(body, extraSize))
        return false;
    if (!ReadVint(body, archiveFlags))
        return false;
    if (main) {
        main->size = total;
        main->solid = (archiveFlags & kRar5MainSolid) != 0;
    }
    return true;
}

// Markers are looked for in pieces of this size.
constexpr std::size_t kScanChunk = 1 << 20;

}  // namespace

bool RarHeaderReader::FindArchive(ArchiveSource& source, std::uint64_t& offset, Format& format) {
    const std::uint64_t size = source.Size();
    // One budget serves all candidates of the scan. Without it, a file full of markers, each
    // followed by a header claiming up to 2 MiB, would cost a CRC of that length for each of them.
    std::uint64_t budget = kScanWorkFactor * size;
    std::vector<unsigned char> chunk;
    for (std::uint64_t start = 0; start < size; start += kScanChunk) {
        // A marker that begins in this piece is read whole with it.
        const std::size_t length = static_cast<std::size_t>(
            std::min<std::uint64_t>(kScanChunk + sizeof kMarker5 - 1, size - start));
        const unsigned char* piece = source.Read(start, length);
        if (piece == nullptr)
            return false;
        // Checking a candidate reads the source again, which ends the life of `piece`.
        chunk.assign(piece, piece + length);
        const unsigned char* end = chunk.data() + length;
        // Only the first kScanChunk bytes may begin a marker. The 7 bytes after them are there to
        // complete one; a marker beginning among them is found in the next piece, and none is
        // tried twice.
        const unsigned char* last = chunk.data() + std::min(kScanChunk, length);
        for (const unsigned char* p = chunk.data(); p < last; ++p) {
            // Jumps to the next 'R'. After a candidate fails, the loop's own step moves one byte
            // on, so a marker inside a rejected header is still found.
            p = static_cast<const unsigned char*>(
                std::memchr(p, 'R', static_cast<std::size_t>(last - p)));
            if (p == nullptr)
                break;
            const std::size_t left = static_cast<std::size_t>(end - p);
            const std::uint64_t at = start + static_cast<std::uint64_t>(p - chunk.data());
            if (left >= sizeof kMarker4 && std::memcmp(p, kMarker4, sizeof kMarker4) == 0 &&
                Rar4MainHeaderAt(source, at + sizeof kMarker4, nullptr, &budget)) {
                // The offset is that of the marker, not of the main header, as the constructor
                // expects it.
                offset = at;
                format = Format::Rar4;
                return true;
            }
            if (left >= sizeof kMarker5 && std::memcmp(p, kMarker5, sizeof kMarker5) == 0 &&
                Rar5MainHeaderAt(source, at + sizeof kMarker5, nullptr, &budget)) {
                offset = at;
                format = Format::Rar5;
                return true;
            }
        }
    }
    return false;
}

// Positions are kept relative to the marker: `m_base` is added for each read, and `m_size` is what
// the source holds from the marker on. If the marker does not fit or the main header fails its
// check, the walk is over before it begins and Next gives kRarEndArchive at once.
RarHeaderReader::RarHeaderReader(ArchiveSource& source, std::uint64_t offset, Format format)
    : m_source(source),
      m_base(offset),
      m_size(offset <= source.Size() ? source.Size() - offset : 0),
      m_format(format) {
    const std::uint64_t marker = m_format == Format::Rar4 ? sizeof kMarker4 : sizeof kMarker5;
    if (m_size < marker) {
        m_done = true;
        return;
    }
    m_pos = marker;
    MainHeader main;
    // A single header is checked here, so no budget is needed.
    const bool holds = m_format == Format::Rar4
                           ? Rar4MainHeaderAt(m_source, m_base + m_pos, &main, nullptr)
                           : Rar5MainHeaderAt(m_source, m_base + m_pos, &main, nullptr);
    if (!holds) {
        m_done = true;
        return;
    }
    m_solid = main.solid;
    // Next does not look at this flag; encrypted headers must be dealt with before the walk
    // starts.
    m_headersEncrypted = main.encrypted;
    m_pos += main.size;
}

// Any result but success ends the walk, so an error is reported once and later calls give
// kRarEndArchive. The entry may be partly filled after an error.
int RarHeaderReader::Next(RarEntryHeader& entry) {
    if (m_done)
        return kRarEndArchive;
    const int result = m_format == Format::Rar4 ? NextRar4(entry) : NextRar5(entry);
    if (result != kRarSuccess)
        m_done = true;
    return result;
}

// Loops over the blocks until it meets a file header. Each pass moves on by at least the 7 bytes
// of the smallest header, so the loop ends, and `m_pos` never gets beyond `m_size`.
int RarHeaderReader::NextRar4(RarEntryHeader& entry) {
    while (true) {
        if (m_pos == m_size)
            return kRarEndArchive;  // archives need not have an end block
        const std::uint64_t left = m_size - m_pos;
        const unsigned char* block = m_source.Read(m_base + m_pos, 7);
        if (block == nullptr)
            return kRarBadData;
        std::uint16_t crc = 0, flags = 0, headSize = 0;
        std::uint8_t type = 0;
        ByteReader prefix(block, 7);
        if (!prefix.ReadU16LE(crc) || !prefix.ReadU8(type) || !prefix.ReadU16LE(flags) ||
            !prefix.ReadU16LE(headSize))
            return kRarBadData;
        if (headSize < 7 || headSize > left)
            return kRarBadData;
        if (type == kEndHead)
            return kRarEndArchive;
        if (type < kMainHead || type > kEndHead)
            return kRarBadData;
        // The first 7 bytes gave the size; now the whole header is read. `prefix` is stale from
        // here on, and `c` starts again at the first byte so that its position can be compared
        // with `headSize`.
        block = m_source.Read(m_base + m_pos, headSize);
        if (block == nullptr)
            return kRarBadData;
        ByteReader c(block, headSize);
        if (!c.Skip(7))
            return kRarBadData;
        std::uint64_t dataSize = 0;
        // File and sub-blocks carry a data size right after the common 7 bytes whatever their
        // flags say; other blocks do so only with the long block flag.
        if (type == kFileHead || type == kNewSubHead || (flags & kLongBlock)) {
            std::uint32_t low = 0;
            if (!c.ReadU32LE(low))
                return kRarBadData;
            dataSize = low;
        }
        if (type != kFileHead) {
            // Comments, recovery records and other service blocks: passed over. A huge
            // declared size simply ends the walk below.
            if (dataSize > left - headSize)
                return kRarBadData;
            m_pos += headSize + dataSize;
            continue;
        }

        std::uint32_t unpLow = 0, fileCrc = 0, time = 0, attributes = 0;
        std::uint8_t host = 0, version = 0, method = 0;
        std::uint16_t nameSize = 0;
        if (!c.ReadU32LE(unpLow) || !c.ReadU8(host) || !c.ReadU32LE(fileCrc) ||
            !c.ReadU32LE(time) || !c.ReadU8(version) || !c.ReadU8(method) ||
            !c.ReadU16LE(nameSize) || !c.ReadU32LE(attributes)) {
            return kRarBadData;
        }
        std::uint64_t unpacked = unpLow;
        // Large files store the high halves of both sizes between the attributes and the name: a
        // high half of 1 and a low half of 0 make 4 GiB.
        if (flags & kFileLarge) {
            std::uint32_t highPack = 0, highUnp = 0;
            if (!c.ReadU32LE(highPack) || !c.ReadU32LE(highUnp))
                return kRarBadData;
            dataSize |= static_cast<std::uint64_t>(highPack) << 32;
            unpacked |= static_cast<std::uint64_t>(highUnp) << 32;
        }
        if (c.Position() + nameSize > headSize)
            return kRarBadData;
        // Points into the block just read, so the name must be decoded before the source is read
        // again.
        const unsigned char* nameField = c.Here();
        // With an old-style comment inside the header, the CRC covers only up to the name.
        const std::size_t covered =
            (flags & kFileOldComment) ? c.Position() + nameSize - 2 : headSize - 2u;
        // The fixed fields take 32 bytes when there are no high size halves. With a 10-byte name
        // and an old comment, the CRC then covers 32 + 10 - 2 = 40 bytes.
        if ((Crc32(block + 2, covered) & 0xFFFF) != crc)
            return kRarBadData;

        entry = RarEntryHeader{};
        entry.name = DecodeRar4Name(nameField, nameSize, (flags & kFileUnicode) != 0, host);
        // A directory has all three bits of the mask set; any other combination is a file.
        entry.directory = (flags & kFileDirectoryMask) == kFileDirectoryMask;
        const std::uint32_t unixType = attributes & 0xF000;
        // On Unix the top four bits of the mode are the file type: 0x8000 is a regular file and
        // 0x4000 a directory, so 0xA000, a symbolic link, ends up here. Zero means no type was
        // recorded and counts as a file.
        entry.link = !entry.directory && host == kHostUnix && unixType != 0 && unixType != 0x8000 &&
                     unixType != 0x4000;
        entry.encrypted = (flags & kFilePassword) != 0;
        entry.split = (flags & (kFileSplitBefore | kFileSplitAfter)) != 0;
        entry.stored = method == 0x30;
        entry.version = version;
        entry.hasCrc = true;
        entry.crc = fileCrc;
        entry.unpackedSize = unpacked;
        entry.packedSize = dataSize;
        entry.headerOffset = m_pos;
        entry.headerSize = headSize;
        entry.dataComplete = dataSize <= left - headSize;
        // The sum is formed only when the data fits in the file, so a huge 64-bit size cannot wrap
        // the position. Cut-off data is no error here: the entry is still handed out, with
        // `dataComplete` false.
        m_pos = entry.dataComplete ? m_pos + headSize + dataSize : m_size;
        if (!entry.dataComplete)
            m_done = true;  // nothing can follow data that is cut off
        return kRarSuccess;
    }
}

// Same walk as NextRar4, but the CRC of each header is checked before its fields are read. The
// source is not read again within a pass, so `body` and the name pointer stay valid until the
// entry is filled.
int RarHeaderReader::NextRar5(RarEntryHeader& entry) {
    while (true) {
        if (m_pos == m_size)
            return kRarEndArchive;
        ByteReader body;
        std::size_t total = 0;
        if (!Rar5HeaderAt(m_source, m_base + m_pos, body, total))
            return kRarBadData;
        std::uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!ReadVint(body, type) || !ReadVint(body, flags))
            return kRarBadData;
        if ((flags & kRar5HasExtra) && !ReadVint(body, extraSize))
            return kRarBadData;
        if ((flags & kRar5HasData) && !ReadVint(body, dataSize))
            return kRarBadData;
        if (type == kRar5End)
            return kRarEndArchive;
        // What follows an encryption header is itself encrypted, so the walk cannot go on.
        if (type == kRar5Encryption)
            return kRarBadData;
        // Rar5HeaderAt has checked that the header fits in what remains, so this cannot wrap.
        const std::uint64_t after = m_size - m_pos - total;
        if (type != kRar5File) {
            if (dataSize > after)
                return kRarBadData;
            m_pos += total + dataSize;
            continue;
        }
        if (extraSize > body.Remaining())
            return kRarBadData;
        std::uint64_t fileFlags = 0, unpacked = 0, attributes = 0, compression = 0, host = 0,
                      nameSize = 0;
        std::uint32_t time = 0, fileCrc = 0;
        if (!ReadVint(body, fileFlags) || !ReadVint(body, unpacked) ||
            !ReadVint(body, attributes)) {
            return kRarBadData;
        }
        // The optional fields take up room only when their flag is set. The time is not used, but
        // it must be read to reach the CRC and the name.
        if ((fileFlags & kRar5FileTime) && !body.ReadU32LE(time))
            return kRarBadData;
        if ((fileFlags & kRar5FileCrc) && !body.ReadU32LE(fileCrc))
            return kRarBadData;
        if (!ReadVint(body, compression) || !ReadVint(body, host) || !ReadVint(body, nameSize)) {
            return kRarBadData;
        }
        const unsigned char* nameBytes = body.Here();
        if (!body.Skip(nameSize))
            return kRarBadData;

        // The entry is reset before the extra records are read, because they set `encrypted` and
        // `link`.
        entry = RarEntryHeader{};
        // The extra area is the last part of the header.
        if (extraSize > body.Remaining() || !body.Skip(body.Remaining() - extraSize))
            return kRarBadData;
        while (body.Remaining() > 0) {
            std::uint64_t recordSize = 0, recordType = 0;
            if (!ReadVint(body, recordSize) || recordSize > body.Remaining())
                return kRarBadData;
            // A record's size counts its type but not the size field itself. A size of 0 is
            // therefore an error: reading the type already passes the end. Records of other types
            // are skipped by their size.
            const std::size_t recordEnd = body.Position() + static_cast<std::size_t>(recordSize);
            if (!ReadVint(body, recordType) || body.Position() > recordEnd)
                return kRarBadData;
            if (recordType == kRar5ExtraEncryption)
                entry.encrypted = true;
            if (recordType == kRar5ExtraRedirection)
                entry.link = true;
            if (!body.Skip(recordEnd - body.Position()))
                return kRarBadData;
        }

        entry.name = SanitizeUtf8(
            {reinterpret_cast<const char*>(nameBytes), static_cast<std::size_t>(nameSize)});
        if (const size_t zero = entry.name.find('\0'); zero != std::string::npos) {
            entry.name.resize(zero);
        }
        entry.directory = (fileFlags & kRar5FileDirectory) != 0;
        // A redirection record on a directory does not turn it into a link.
        if (entry.directory)
            entry.link = false;
        // The split bits are in the general header flags, not in `fileFlags`.
        entry.split = (flags & (kRar5SplitBefore | kRar5SplitAfter)) != 0;
        // Bits 7 to 9 hold the method, with 0 for stored, and the low 6 bits the version: 0x180 is
        // method 3, version 0.
        entry.stored = ((compression >> 7) & 7) == 0;
        entry.version = static_cast<unsigned>(compression & 0x3F);
        // Without the flag `crc` is just 0, so this has to be looked at before the value is
        // compared.
        entry.hasCrc = (fileFlags & kRar5FileCrc) != 0;
        entry.crc = fileCrc;
        entry.unpackedSize = unpacked;
        entry.packedSize = dataSize;
        entry.headerOffset = m_pos;
        entry.headerSize = total;
        entry.dataComplete = dataSize <= after;
        // As in the older format, the position moves by the data size only when the data fits;
        // otherwise this entry is the last.
        m_pos = entry.dataComplete ? m_pos + total + dataSize : m_size;
        if (!entry.dataComplete)
            m_done = true;
        return kRarSuccess;
    }
}

}  // namespace nemra
