#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nemra {

// Writes small RAR archives of the 1.5-4.x format with stored (uncompressed) entries, plain or
// behind a self-extracting stub, for tests and demo libraries.
//
//   RarWriter rar;
//   rar.AddDirectory("ПРАВИЛА");
//   rar.AddFile("ПРАВИЛА/СНИП.DOC", "text");
//   rar.SetStub(RarWriter::SfxStub(0x200));   // a ".exe"
//   rar.WriteTo("/tmp/doc.exe");
class RarWriter {
public:
    enum class Names {
        Cp866,    // the name in code page 866, as DOS and Windows archivers store it
        Unicode,  // the 866 name followed by the Unicode form (flag 0x200)
        Raw,      // the bytes of `name` exactly as given, "/" kept as it is
    };

    struct Entry {
        std::string name;  // UTF-8 (unless Raw); components joined by "/"
        std::string data;
        bool directory = false;
        Names names = Names::Cp866;
        unsigned char hostOs = 2;      // 0 MS-DOS, 2 Win32, 3 Unix
        std::uint32_t attributes = 0;  // 0: 0x20 for files, 0x10 for directories
        bool wrongCrc = false;         // store a CRC that does not match the data
    };

    RarWriter& Add(Entry entry);
    RarWriter& AddFile(std::string name, std::string data);
    RarWriter& AddDirectory(std::string name);
    // Whether the archive ends with an end block (it does unless told otherwise).
    RarWriter& SetEndBlock(bool endBlock);
    // Bytes placed before the archive, such as a self-extracting stub.
    RarWriter& SetStub(std::string stub);

    // The archive's bytes.
    std::string Build() const;
    // Writes the archive to `path`; false when that fails.
    bool WriteTo(const std::string& path) const;

    // A stand-in for a self-extracting program of `size` bytes: "MZ", then filler. With
    // `strayMarker` it also holds a RAR marker whose main header is not valid, as real stubs
    // and recovery records do.
    static std::string SfxStub(std::size_t size, bool strayMarker = false);

    // Offsets within the last Build(): where each entry's header and data begin.
    struct Layout {
        std::vector<std::size_t> headerOffsets;
        std::vector<std::size_t> dataOffsets;
    };
    std::string Build(Layout& layout) const;

private:
    std::vector<Entry> m_entries;
    bool m_endBlock = true;
    std::string m_stub;
};

}  // namespace nemra
