/*
 * Builds a RAR archive in memory as a byte string, with file data stored uncompressed. The Add
 * methods queue entries and return the writer for chaining; nothing is encoded until Build, which
 * writes the stub, the signature, the main header, a header and data for each entry in the order
 * added, and an optional end block. Block puts the checksum in front of each header, so a header
 * must be complete before it is passed on.
 */
#include "support/RarWriter.h"

#include <zlib.h>

#include <fstream>

#include "text/Encoding.h"

namespace nemra {
namespace {

// Empty input gives 0, which is what directories get.
std::uint32_t Crc32(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Low byte first: 0x1234 is written as 34 12. Higher bits are dropped.
void PutU16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A block: CRC16 of everything after the CRC field, then the rest.
std::string Block(const std::string& afterCrc) {
    std::string block;
    PutU16(block, Crc32(afterCrc) & 0xFFFF);
    return block + afterCrc;
}

// Expects valid UTF-8. The lead byte gives the length and the top bits: D0 A1 becomes (0x10 << 6)
// | 0x21 = 0x421.
std::vector<std::uint32_t> Utf8ToCodePoints(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        std::uint32_t cp = len == 1   ? b
                           : len == 2 ? (b & 0x1Fu)
                           : len == 3 ? (b & 0x0Fu)
                                      : (b & 0x07u);
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// The 866 name, a zero byte and the Unicode form, every character as a full 16-bit unit.
std::string UnicodeField(const std::string& oemName, const std::string& utf8Name) {
    std::string field = oemName;
    field += '\0';
    std::vector<std::uint16_t> units;
    for (std::uint32_t cp : Utf8ToCodePoints(utf8Name)) {
        if (cp >= 0x10000) {
            // Splits into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
            cp -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(cp));
        }
    }
    field += '\0';  // high byte, unused by full units
    // A flag byte precedes up to four units, with two bits per unit and the first unit in the top
    // bits. Five units give 0xAA with eight bytes, then 0x80 with two. The flag loop runs four
    // times even for a short group, so that the bits stay aligned to the top.
    for (std::size_t i = 0; i < units.size(); i += 4) {
        std::size_t count = units.size() - i < 4 ? units.size() - i : 4;
        unsigned flags = 0;
        for (std::size_t k = 0; k < 4; ++k)
            flags = (flags << 2) | (k < count ? 2u : 0u);
        field += static_cast<char>(flags);
        for (std::size_t k = 0; k < count; ++k)
            PutU16(field, units[i + k]);
    }
    return field;
}

}  // namespace

RarWriter& RarWriter::Add(Entry entry) {
    m_entries.push_back(std::move(entry));
    return *this;
}

RarWriter& RarWriter::AddFile(std::string name, std::string data) {
    Entry e;
    e.name = std::move(name);
    e.data = std::move(data);
    return Add(std::move(e));
}

RarWriter& RarWriter::AddDirectory(std::string name) {
    Entry e;
    e.name = std::move(name);
    e.directory = true;
    return Add(std::move(e));
}

RarWriter& RarWriter::SetEndBlock(bool endBlock) {
    m_endBlock = endBlock;
    return *this;
}

RarWriter& RarWriter::SetStub(std::string stub) {
    m_stub = std::move(stub);
    return *this;
}

std::string RarWriter::Build() const {
    Layout layout;
    return Build(layout);
}

std::string RarWriter::Build(Layout& layout) const {
    layout = Layout{};
    std::string out = m_stub;
    // The length is explicit because the signature ends in a zero byte, which a plain C string
    // would lose.
    out += std::string("Rar!\x1A\x07\x00", 7);
    std::string main;
    main += '\x73';
    PutU16(main, 0);   // flags
    // Counts the two CRC bytes that Block adds: 2 + 1 + 2 + 2 + 2 + 4 = 13.
    PutU16(main, 13);  // size
    PutU16(main, 0);
    PutU32(main, 0);
    out += Block(main);

    for (const Entry& e : m_entries) {
        std::string nameField;
        unsigned flags = 0x8000;
        // Raw names go in byte for byte, without slash or code page conversion.
        if (e.names == Names::Raw) {
            nameField = e.name;
        } else {
            std::string stored = e.name;
            for (char& c : stored) {
                if (c == '/')
                    c = '\\';
            }
            const std::string oem = Utf8ToCp866(stored);
            if (e.names == Names::Unicode) {
                nameField = UnicodeField(oem, stored);
                flags |= 0x0200;
            } else {
                nameField = oem;
            }
        }
        if (e.directory)
            flags |= 0x00E0;
        const std::string& data = e.directory ? std::string() : e.data;
        std::uint32_t crc = Crc32(data);
        // The change is made before Block runs, so the header's own checksum still matches and
        // just the data check fails.
        if (e.wrongCrc)
            crc ^= 0x5A5A5A5Au;
        // Zero means not set and selects the default for the entry's kind.
        const std::uint32_t attributes = e.attributes ? e.attributes : e.directory ? 0x10 : 0x20;

        std::string head;
        head += '\x74';
        PutU16(head, flags);
        // 32 is the fixed part including the CRC field; a field added below must be counted here.
        PutU16(head, static_cast<unsigned>(32 + nameField.size()));
        PutU32(head, static_cast<std::uint32_t>(data.size()));  // packed
        PutU32(head, static_cast<std::uint32_t>(data.size()));  // unpacked
        head += static_cast<char>(e.hostOs);
        PutU32(head, crc);
        PutU32(head, 0x5A210000u);  // 2025-01-01 in DOS time
        head += static_cast<char>(e.directory ? 20 : 29);
        head += '\x30';  // stored
        PutU16(head, static_cast<unsigned>(nameField.size()));
        PutU32(head, attributes);
        head += nameField;
        // Offsets count from the start of the output, stub included. Without a stub, the first
        // header is at 7 + 13 = 20, and with a five-byte plain name its data is at 57. Directories
        // get both offsets too, so indexes match the entries.
        layout.headerOffsets.push_back(out.size());
        out += Block(head);
        layout.dataOffsets.push_back(out.size());
        out += data;
    }
    if (m_endBlock) {
        std::string end;
        end += '\x7B';
        PutU16(end, 0x4000);
        PutU16(end, 7);
        out += Block(end);
    }
    return out;
}

bool RarWriter::WriteTo(const std::string& path) const {
    const std::string bytes = Build();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked after closing, so a failed open, write or final flush is reported here.
    return !file.fail();
}

std::string RarWriter::SfxStub(std::size_t size, bool strayMarker) {
    std::string stub(size, '\0');
    // Neighbouring bytes differ by 7 modulo 256, so the pattern itself cannot spell the signature.
    for (std::size_t i = 0; i < size; ++i)
        stub[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    if (size >= 2) {
        stub[0] = 'M';
        stub[1] = 'Z';
    }
    const std::string marker("Rar!\x1A\x07\x00\x12\x34\x73\x00\x00\x0D\x00", 14);
    // Needs at least 30 bytes; a smaller stub silently gets no marker. The marker overwrites bytes
    // in place, so the size stays as requested.
    if (strayMarker && size >= marker.size() + 16)
        stub.replace(16, marker.size(), marker);
    return stub;
}

}  // namespace nemra
