// Any bytes as an archive: the header walk finds at most one archive, reads entries at
// strictly increasing offsets inside the buffer, and gives names without zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzCheck.h"
#include "open/EntryPath.h"
#include "open/RarError.h"
#include "open/RarHeaderReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t offset = 0;
    nemra::RarHeaderReader::Format format{};
    if (!nemra::RarHeaderReader::FindArchive(data, size, offset, format))
        return 0;
    nemra::FuzzCheck(offset < size);
    nemra::RarHeaderReader reader(data + offset, size - offset, format);
    nemra::RarEntryHeader entry;
    std::uint64_t last = 0;
    bool first = true;
    int result = 0;
    while ((result = reader.Next(entry)) == nemra::kRarSuccess) {
        nemra::FuzzCheck(entry.headerOffset < size - offset &&
                         (first || entry.headerOffset > last));
        nemra::FuzzCheck(entry.name.find('\0') == std::string::npos);
        if (!nemra::IsUnsafeEntryPath(entry.name)) {
            for (const std::string& part : nemra::SplitEntryPath(entry.name))
                nemra::FuzzCheck(!part.empty() && part != "." && part != ".." &&
                                 part.find('/') == std::string::npos);
        }
        last = entry.headerOffset;
        first = false;
    }
    nemra::FuzzCheck(result == nemra::kRarEndArchive || result == nemra::kRarBadData);
    nemra::FuzzCheck(reader.Next(entry) != nemra::kRarSuccess);
    return 0;
}
