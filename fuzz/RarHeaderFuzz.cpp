// Any bytes as an archive: the search for the archive reads the input a bounded number of
// times whatever false markers it holds, finds at most one archive, and the header walk reads
// entries at strictly increasing offsets inside the input and gives names without zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzCheck.h"
#include "open/EntryPath.h"
#include "open/MemoryArchiveSource.h"
#include "open/RarError.h"
#include "open/RarHeaderReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nemra::MemoryArchiveSource source(data, size);
    std::uint64_t offset = 0;
    nemra::RarHeaderReader::Format format{};
    const bool found = nemra::RarHeaderReader::FindArchive(source, offset, format);
    // Every byte once, the fixed start of each marker's header (markers never overlap and are
    // at least 7 bytes long: at most 24 bytes per 7), and the CRCs of the false ones.
    const std::uint64_t bound = size + 64 + 24 * (size / 7 + 1) +
                                (nemra::RarHeaderReader::kScanWorkFactor + 1) * std::uint64_t{size};
    nemra::FuzzCheck(source.BytesRead() <= bound);
    if (!found)
        return 0;
    nemra::FuzzCheck(offset < size);
    nemra::RarHeaderReader reader(source, offset, format);
    nemra::RarEntryHeader entry;
    std::uint64_t last = 0;
    bool first = true;
    int result = 0;
    while ((result = reader.Next(entry)) == nemra::kRarSuccess) {
        nemra::FuzzCheck(entry.headerOffset < size - offset &&
                         (first || entry.headerOffset > last));
        nemra::FuzzCheck(entry.headerSize > 0 &&
                         entry.headerSize <= size - offset - entry.headerOffset);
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
