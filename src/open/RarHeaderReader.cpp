/*
 * Finds a RAR archive inside a block of memory and lists its entries without unpacking anything.
 * FindArchive looks for a marker followed by a valid main header; the constructor then expects
 * data that begins at that marker and places pos_ behind the main header. Each Next reads one file
 * header, passes over other blocks and leaves pos_ behind the entry's packed data. ByteCursor
 * bounds the field reads, and sizes taken from the archive are compared with what is left before
 * pos_ moves. The first result other than success ends the walk for good.
 */
#include "open/RarHeaderReader.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include "open/RarError.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// The two markers share six bytes; the seventh, 0x00 or 0x01, tells the formats apart.
constexpr unsigned char kMarker4[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr unsigned char kMarker5[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};

// Block types of the 1.5-4.x format.
constexpr unsigned kMainHead = 0x73;
constexpr unsigned kFileHead = 0x74;
constexpr unsigned kNewSubHead = 0x7A;
constexpr unsigned kEndHead = 0x7B;

// Flags of the 1.5-4.x format.
constexpr unsigned kMainOldComment = 0x0002;
constexpr unsigned kMainSolid = 0x0008;
constexpr unsigned kMainPassword = 0x0080;
constexpr unsigned kFileSplitBefore = 0x0001;
constexpr unsigned kFileSplitAfter = 0x0002;
constexpr unsigned kFilePassword = 0x0004;
constexpr unsigned kFileOldComment = 0x0008;
// A three-bit field, not three flags: only all bits set mean a directory, so it is compared with
// the whole mask.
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
constexpr std::uint64_t kRar5FileDirectory = 0x01;
constexpr std::uint64_t kRar5FileTime = 0x02;
constexpr std::uint64_t kRar5FileCrc = 0x04;
constexpr std::uint64_t kRar5MainSolid = 0x04;
constexpr std::uint64_t kRar5ExtraEncryption = 1;
constexpr std::uint64_t kRar5ExtraRedirection = 5;
// A header that claims more than 2 MiB is taken as damaged.
constexpr std::uint64_t kRar5MaxHeader = 2 * 1024 * 1024;

std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes the length as uInt, which may be narrower than size_t, so long ranges are fed
        // in pieces of at most 1 GiB.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// Reads little-endian fields from a bounded range; a failed read consumes nothing.
class ByteCursor {
public:
    ByteCursor(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    // pos_ never exceeds size_, so the subtraction cannot wrap.
    std::size_t Remaining() const { return size_ - pos_; }
    std::size_t Position() const { return pos_; }
    const unsigned char* Here() const { return data_ + pos_; }

    bool Skip(std::uint64_t n) {
        // Compared in 64 bits, before the cast, so a huge count cannot be shortened into a valid
        // one.
        if (n > Remaining())
            return false;
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    bool ReadU8(unsigned& value) {
        if (Remaining() < 1)
            return false;
        value = data_[pos_++];
        return true;
    }
    bool ReadU16Le(unsigned& value) {
        if (Remaining() < 2)
            return false;
        // Low byte first: 34 12 gives 0x1234.
        value = static_cast<unsigned>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool ReadU32Le(std::uint32_t& value) {
        if (Remaining() < 4)
            return false;
        value = 0;
        // From the highest byte down: 78 56 34 12 gives 0x12345678.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | data_[pos_ + static_cast<size_t>(i)];
        pos_ += 4;
        return true;
    }
    // RAR 5 variable-length integer: 7 bits per byte, low bits first, at most 10 bytes.
    bool ReadVint(std::uint64_t& value) {
        std::uint64_t result = 0;
        // The bytes 96 01 give 0x16 + (1 << 7) = 150. The position moves only once a byte without
        // the top bit is found, so a number that is cut off consumes nothing.
        for (std::size_t i = 0; i < 10 && pos_ + i < size_; ++i) {
            const unsigned char b = data_[pos_ + i];
            result |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                pos_ += i + 1;
                value = result;
                return true;
            }
        }
        return false;
    }

private:
    // Borrowed: the bytes must outlive the cursor.
    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The Unicode form of a 1.5-4.x name: after the 8-bit name and a zero byte comes a compact
// encoding of UTF-16 units that refers back to the 8-bit bytes.
std::u16string DecodeRar4Unicode(const unsigned char* name, std::size_t nameSize,
                                 const unsigned char* enc, std::size_t encSize) {
    std::u16string out;
    // A run code of two or three bytes can yield up to 129 units, so the output is limited apart
    // from the input.
    const std::size_t maxOut = 4096;
    std::size_t pos = 0;
    if (encSize == 0)
        return out;
    // One high byte serves the whole name, which suits names written in a single alphabet.
    const unsigned highByte = enc[pos++];
    unsigned flags = 0;
    int flagBits = 0;
    while (pos < encSize && out.size() < maxOut) {
        // One flag byte holds four 2-bit codes, used from the top: 0x1B is 00 01 10 11, one of
        // each case below in order. A new flag byte is fetched when all four are spent.
        if (flagBits == 0) {
            flags = enc[pos++];
            flagBits = 8;
        }
        switch (flags >> 6) {
            case 0:
                if (pos >= encSize)
                    return out;
                // Code 0: one byte is the whole unit, from U+0000 to U+00FF.
                out += static_cast<char16_t>(enc[pos++]);
                break;
            case 1:
                if (pos >= encSize)
                    return out;
                // Code 1: the shared high byte is added, so 0x10 with high byte 0x04 gives U+0410.
                out += static_cast<char16_t>(enc[pos++] + (highByte << 8));
                break;
            case 2:
                if (pos + 1 >= encSize)
                    return out;
                // Code 2: a full unit, low byte first.
                out += static_cast<char16_t>(enc[pos] + (enc[pos + 1] << 8));
                pos += 2;
                break;
            default: {
                if (pos >= encSize)
                    return out;
                // Code 3: a run taken from the 8-bit name. The stored length is two less than the
                // real one: 3 stands for 5 units, and so does 0x83, whose top bit says that a
                // correction byte follows.
                unsigned length = enc[pos++];
                if (length & 0x80) {
                    if (pos >= encSize)
                        return out;
                    const unsigned correction = enc[pos++];
                    for (length = (length & 0x7F) + 2; length > 0 && out.size() < maxOut;
                         --length) {
                        // The number of units written so far is also the place in the 8-bit name,
                        // since both forms have one element per character. A run that goes past
                        // that name ends the decoding with what there is.
                        const std::size_t at = out.size();
                        if (at >= nameSize)
                            return out;
                        // The correction wraps within the low byte and must not carry into the
                        // high one: 0xF0 + 0x20 gives 0x10.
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
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    return out;
}

// Chooses among three forms of the name field: UTF-8 or compact UTF-16 when the Unicode flag is
// set, otherwise 8-bit text whose code page depends on the host. The result is UTF-8 with '/'
// between components.
std::string DecodeRar4Name(const unsigned char* field, std::size_t size, bool unicode,
                           unsigned host) {
    std::string name;
    const void* zero = unicode ? std::memchr(field, 0, size) : nullptr;
    if (unicode && zero == nullptr) {
        // Without the zero byte the field holds the name in UTF-8.
        name = SanitizeUtf8({reinterpret_cast<const char*>(field), size});
    } else if (unicode) {
        const std::size_t nameSize =
            static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - field);
        std::u16string units =
            DecodeRar4Unicode(field, nameSize, field + nameSize + 1, size - nameSize - 1);
        // A zero unit ends the name, just as a zero byte ends the 8-bit form.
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
        if (c == '\\')
            c = '/';
    }
    return name;
}

// Checks the block right behind the marker. Both results are optional: FindArchive only wants the
// verdict, the constructor wants the flags.
bool Rar4MainHeaderHolds(const unsigned char* data, std::size_t size, bool* solid,
                         bool* encrypted) {
    ByteCursor c(data, size);
    unsigned crc = 0, type = 0, flags = 0, headSize = 0;
    if (!c.ReadU16Le(crc) || !c.ReadU8(type) || !c.ReadU16Le(flags) || !c.ReadU16Le(headSize)) {
        return false;
    }
    // The shortest main header has 13 bytes: the seven read above and six more.
    if (type != kMainHead || headSize < 13 || headSize > size)
        return false;
    // The CRC leaves out its own two bytes. An old-style comment is left out too, so only 13 - 2 =
    // 11 bytes count then.
    const std::size_t covered = (flags & kMainOldComment) ? 11 : headSize - 2u;
    // This format stores only the low 16 bits of the CRC-32.
    if ((Crc32(data + 2, covered) & 0xFFFF) != crc)
        return false;
    if (solid)
        *solid = (flags & kMainSolid) != 0;
    if (encrypted)
        *encrypted = (flags & kMainPassword) != 0;
    return true;
}

// One RAR 5 header at the start of `data`: its CRC holds and it fits. `body` receives the
// bytes after the size field, `total` the header's length with CRC and size fields.
bool Rar5Header(const unsigned char* data, std::size_t size, ByteCursor& body, std::size_t& total) {
    ByteCursor c(data, size);
    std::uint32_t crc = 0;
    std::uint64_t headSize = 0;
    if (!c.ReadU32Le(crc) || !c.ReadVint(headSize))
        return false;
    // This also guarantees that the sum below stays inside the data.
    if (headSize == 0 || headSize > kRar5MaxHeader || headSize > c.Remaining())
        return false;
    const std::size_t sizeFieldEnd = c.Position();
    // The CRC covers the size field and the body. With a body of 13 bytes and a size field of one,
    // sizeFieldEnd is 5, 14 bytes are summed and the total is 18.
    if (Crc32(data + 4, sizeFieldEnd - 4 + static_cast<std::size_t>(headSize)) != crc) {
        return false;
    }
    body = ByteCursor(data + sizeFieldEnd, static_cast<std::size_t>(headSize));
    total = sizeFieldEnd + static_cast<std::size_t>(headSize);
    return true;
}

bool Rar5MainHeaderHolds(const unsigned char* data, std::size_t size, bool* solid) {
    ByteCursor body(nullptr, 0);
    std::size_t total = 0;
    if (!Rar5Header(data, size, body, total))
        return false;
    std::uint64_t type = 0, flags = 0, extraSize = 0, archiveFlags = 0;
    // Another header type in this place, the encryption header included, means that the marker is
    // not accepted.
    if (!body.ReadVint(type) || type != kRar5Main || !body.ReadVint(flags))
        return false;
    // The value is not used here, but it stands before the archive flags and has to be read past.
    if ((flags & kRar5HasExtra) && !body.ReadVint(extraSize))
        return false;
    if (!body.ReadVint(archiveFlags))
        return false;
    if (solid)
        *solid = (archiveFlags & kRar5MainSolid) != 0;
    return true;
}

}  // namespace

// Returns the first marker that has a valid main header behind it. The marker's bytes may also
// occur by chance in whatever precedes the archive, for instance in a self-extracting program, so
// the marker alone does not count. The outputs are set only on success.
bool RarHeaderReader::FindArchive(const unsigned char* data, std::size_t size, std::size_t& offset,
                                  Format& format) {
    const unsigned char* end = data + size;
    const unsigned char* p = data;
    while (p < end) {
        // Jumps to the next byte that can begin a marker.
        p = static_cast<const unsigned char*>(
            std::memchr(p, 'R', static_cast<std::size_t>(end - p)));
        if (p == nullptr)
            return false;
        const std::size_t left = static_cast<std::size_t>(end - p);
        if (left >= sizeof kMarker4 && std::memcmp(p, kMarker4, sizeof kMarker4) == 0 &&
            Rar4MainHeaderHolds(p + sizeof kMarker4, left - sizeof kMarker4, nullptr, nullptr)) {
            offset = static_cast<std::size_t>(p - data);
            format = Format::Rar4;
            return true;
        }
        if (left >= sizeof kMarker5 && std::memcmp(p, kMarker5, sizeof kMarker5) == 0 &&
            Rar5MainHeaderHolds(p + sizeof kMarker5, left - sizeof kMarker5, nullptr)) {
            offset = static_cast<std::size_t>(p - data);
            format = Format::Rar5;
            return true;
        }
        // A candidate that failed is passed by one byte only, so a real marker that starts inside
        // it is still found.
        ++p;
    }
    return false;
}

RarHeaderReader::RarHeaderReader(const unsigned char* data, std::size_t size, Format format)
    : data_(data), size_(size), format_(format) {
    if (format_ == Format::Rar4) {
        pos_ = sizeof kMarker4;
        unsigned headSize = 0;
        // The remaining size is computed without a check: the data must be at least as long as the
        // marker, as it is after FindArchive.
        if (Rar4MainHeaderHolds(data_ + pos_, size_ - pos_, &solid_, &headersEncrypted_)) {
            // The header's size follows two bytes of CRC, one of type and two of flags.
            headSize = static_cast<unsigned>(data_[pos_ + 5] | (data_[pos_ + 6] << 8));
        }
        pos_ += headSize;
    } else {
        pos_ = sizeof kMarker5;
        ByteCursor body(nullptr, 0);
        std::size_t total = 0;
        // The first call fills the flag but does not tell the header's length, so the header is
        // read a second time for `total`.
        if (Rar5MainHeaderHolds(data_ + pos_, size_ - pos_, &solid_) &&
            Rar5Header(data_ + pos_, size_ - pos_, body, total)) {
            pos_ += total;
        }
    }
}

int RarHeaderReader::Next(RarEntryHeader& entry) {
    if (done_)
        return kRarEndArchive;
    const int result = format_ == Format::Rar4 ? NextRar4(entry) : NextRar5(entry);
    // After an error pos_ no longer marks a block boundary, so nothing more is read; later calls
    // report the end of the archive.
    if (result != kRarSuccess)
        done_ = true;
    return result;
}

int RarHeaderReader::NextRar4(RarEntryHeader& entry) {
    while (true) {
        if (pos_ == size_)
            return kRarEndArchive;  // archives need not have an end block
        const unsigned char* block = data_ + pos_;
        ByteCursor c(block, size_ - pos_);
        unsigned crc = 0, type = 0, flags = 0, headSize = 0;
        // The minimum of 7 also keeps the loop moving: a block of size 0 would leave pos_ where it
        // is.
        if (!c.ReadU16Le(crc) || !c.ReadU8(type) || !c.ReadU16Le(flags) || !c.ReadU16Le(headSize) ||
            headSize < 7 || headSize > size_ - pos_) {
            return kRarBadData;
        }
        if (type == kEndHead)
            return kRarEndArchive;
        if (type < kMainHead || type > kEndHead)
            return kRarBadData;
        std::uint64_t dataSize = 0;
        // These two types carry a data size regardless of the flag; other blocks have one only
        // when the flag says so.
        if (type == kFileHead || type == kNewSubHead || (flags & kLongBlock)) {
            std::uint32_t low = 0;
            if (!c.ReadU32Le(low))
                return kRarBadData;
            dataSize = low;
        }
        if (type != kFileHead) {
            // Comments, recovery records and other service blocks: passed over. A huge
            // declared size simply ends the walk below.
            if (dataSize > size_ - pos_ - headSize)
                return kRarBadData;
            // The test above was made by subtraction, so this sum cannot pass size_ or overflow.
            pos_ += headSize + static_cast<std::size_t>(dataSize);
            continue;
        }

        std::uint32_t unpLow = 0, fileCrc = 0, time = 0, attributes = 0;
        unsigned host = 0, version = 0, method = 0, nameSize = 0;
        if (!c.ReadU32Le(unpLow) || !c.ReadU8(host) || !c.ReadU32Le(fileCrc) ||
            !c.ReadU32Le(time) || !c.ReadU8(version) || !c.ReadU8(method) ||
            !c.ReadU16Le(nameSize) || !c.ReadU32Le(attributes)) {
            return kRarBadData;
        }
        std::uint64_t unpacked = unpLow;
        // The high halves follow only in large entries: a high half of 1 with a low half of 0
        // means 4 GiB.
        if (flags & kFileLarge) {
            std::uint32_t highPack = 0, highUnp = 0;
            if (!c.ReadU32Le(highPack) || !c.ReadU32Le(highUnp))
                return kRarBadData;
            dataSize |= static_cast<std::uint64_t>(highPack) << 32;
            unpacked |= static_cast<std::uint64_t>(highUnp) << 32;
        }
        // The cursor is bounded by the rest of the archive, not by this header, so this test also
        // catches fixed fields that ran past headSize.
        if (c.Position() + nameSize > headSize)
            return kRarBadData;
        const unsigned char* nameField = c.Here();
        // With an old-style comment inside the header, the CRC covers only up to the name.
        const std::size_t covered =
            (flags & kFileOldComment) ? c.Position() + nameSize - 2 : headSize - 2u;
        // Checked before anything is handed out: a damaged file header leaves the caller's entry
        // untouched.
        if ((Crc32(block + 2, covered) & 0xFFFF) != crc)
            return kRarBadData;

        entry = RarEntryHeader{};
        entry.name = DecodeRar4Name(nameField, nameSize, (flags & kFileUnicode) != 0, host);
        entry.directory = (flags & kFileDirectoryMask) == kFileDirectoryMask;
        // For Unix hosts the attributes are the file mode, whose top four bits give the type:
        // 0x8000 is a regular file, 0x4000 a directory. Any other type, such as the symbolic link
        // 0xA000, is treated as a link, while 0 means that no type was recorded.
        const std::uint32_t unixType = attributes & 0xF000;
        entry.link = !entry.directory && host == kHostUnix && unixType != 0 && unixType != 0x8000 &&
                     unixType != 0x4000;
        entry.encrypted = (flags & kFilePassword) != 0;
        entry.split = (flags & (kFileSplitBefore | kFileSplitAfter)) != 0;
        // Method 0x30 is stored, that is, not compressed.
        entry.stored = method == 0x30;
        entry.version = version;
        entry.hasCrc = true;
        entry.crc = fileCrc;
        entry.unpackedSize = unpacked;
        entry.packedSize = dataSize;
        // Counted from the marker; RarArchive uses it to find the same entry in libunarr.
        entry.headerOffset = pos_;
        const std::size_t after = size_ - pos_ - headSize;
        // An entry whose data is cut off is still listed. With 100 bytes left and 150 declared,
        // dataComplete is false, pos_ goes to the end and the walk stops after this entry.
        entry.dataComplete = dataSize <= after;
        pos_ = entry.dataComplete ? pos_ + headSize + static_cast<std::size_t>(dataSize) : size_;
        if (!entry.dataComplete)
            done_ = true;  // nothing can follow data that is cut off
        return kRarSuccess;
    }
}

int RarHeaderReader::NextRar5(RarEntryHeader& entry) {
    while (true) {
        if (pos_ == size_)
            return kRarEndArchive;
        ByteCursor body(nullptr, 0);
        std::size_t total = 0;
        // `total` is at least 6 on success, four CRC bytes, a size byte and a body byte, so each
        // round moves forward.
        if (!Rar5Header(data_ + pos_, size_ - pos_, body, total))
            return kRarBadData;
        std::uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!body.ReadVint(type) || !body.ReadVint(flags))
            return kRarBadData;
        // Both sizes are optional but come in this fixed order, ahead of the fields that depend on
        // the type.
        if ((flags & kRar5HasExtra) && !body.ReadVint(extraSize))
            return kRarBadData;
        if ((flags & kRar5HasData) && !body.ReadVint(dataSize))
            return kRarBadData;
        if (type == kRar5End)
            return kRarEndArchive;
        // The headers behind it are encrypted, so the walk cannot go on.
        if (type == kRar5Encryption)
            return kRarBadData;
        // Rar5Header made sure that `total` fits, so this cannot wrap.
        const std::size_t after = size_ - pos_ - total;
        if (type != kRar5File) {
            if (dataSize > after)
                return kRarBadData;
            pos_ += total + static_cast<std::size_t>(dataSize);
            continue;
        }
        if (extraSize > body.Remaining())
            return kRarBadData;
        std::uint64_t fileFlags = 0, unpacked = 0, attributes = 0, compression = 0, host = 0,
                      nameSize = 0;
        std::uint32_t time = 0, fileCrc = 0;
        if (!body.ReadVint(fileFlags) || !body.ReadVint(unpacked) || !body.ReadVint(attributes)) {
            return kRarBadData;
        }
        // Optional fields take no room when their flag is clear; reading one anyway would shift
        // every field after it.
        if ((fileFlags & kRar5FileTime) && !body.ReadU32Le(time))
            return kRarBadData;
        if ((fileFlags & kRar5FileCrc) && !body.ReadU32Le(fileCrc))
            return kRarBadData;
        if (!body.ReadVint(compression) || !body.ReadVint(host) || !body.ReadVint(nameSize) ||
            nameSize > body.Remaining()) {
            return kRarBadData;
        }
        // Points into the archive's own bytes, so it stays valid while the cursor moves on to the
        // extra area.
        const unsigned char* nameBytes = body.Here();
        body.Skip(nameSize);

        // Reset before the extra records, which set their flags directly. A bad record therefore
        // leaves the entry half filled, and it may be used only after success.
        entry = RarEntryHeader{};
        // The extra area is the last part of the header.
        if (extraSize > body.Remaining())
            return kRarBadData;
        // Counts back from the end, which also passes over any fields between the name and the
        // extra area.
        body.Skip(body.Remaining() - extraSize);
        while (body.Remaining() > 0) {
            std::uint64_t recordSize = 0, recordType = 0;
            if (!body.ReadVint(recordSize) || recordSize > body.Remaining())
                return kRarBadData;
            // A record's size counts from its type field: size 5 read up to position 40 ends at
            // 45, and a one-byte type leaves four bytes to pass over.
            const std::size_t recordEnd = body.Position() + static_cast<std::size_t>(recordSize);
            if (!body.ReadVint(recordType) || body.Position() > recordEnd)
                return kRarBadData;
            if (recordType == kRar5ExtraEncryption)
                entry.encrypted = true;
            if (recordType == kRar5ExtraRedirection)
                entry.link = true;
            // Moves to the record's end whatever its type, so unknown records do no harm.
            body.Skip(recordEnd - body.Position());
        }

        entry.name = SanitizeUtf8(
            {reinterpret_cast<const char*>(nameBytes), static_cast<std::size_t>(nameSize)});
        // Cut at the first zero, so the name is the same whether it is read as a C string or by
        // length.
        if (const size_t zero = entry.name.find('\0'); zero != std::string::npos) {
            entry.name.resize(zero);
        }
        entry.directory = (fileFlags & kRar5FileDirectory) != 0;
        // Being a directory wins over a redirection record; as a link it would be refused by
        // RarArchive::Extract.
        if (entry.directory)
            entry.link = false;
        entry.split = (flags & (kRar5SplitBefore | kRar5SplitAfter)) != 0;
        // Bits 7 to 9 hold the method and the lowest six the version: 0x180 is method 3 with
        // version 0, and method 0 means stored.
        entry.stored = ((compression >> 7) & 7) == 0;
        entry.version = static_cast<unsigned>(compression & 0x3F);
        entry.hasCrc = (fileFlags & kRar5FileCrc) != 0;
        entry.crc = fileCrc;
        entry.unpackedSize = unpacked;
        entry.packedSize = dataSize;
        entry.headerOffset = pos_;
        // Cut-off data is treated as in the older format: the entry is listed, then the walk ends.
        entry.dataComplete = dataSize <= after;
        pos_ = entry.dataComplete ? pos_ + total + static_cast<std::size_t>(dataSize) : size_;
        if (!entry.dataComplete)
            done_ = true;
        return kRarSuccess;
    }
}

}  // namespace nemra
