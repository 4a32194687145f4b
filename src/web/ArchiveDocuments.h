#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "open/TempDirectory.h"

// The documents of an archive in the library, for sending one of them: the list of what it
// holds, and one of them unpacked on its own. Both go through the program's archive reader
// (RarArchive), so a name, a CRC and a path are checked as when the window unpacks.
namespace nemra::web {

// The most bytes one document may unpack to: a header claiming more is not believed.
constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t{2} << 30;

struct ArchiveDocument {
    std::string path;  // UTF-8, components joined by "/", as NormalEntryPath gives it
    std::uint64_t size = 0;
};

// The files of the archive at `archivePath`, in archive order: every entry that ExtractArchive
// would unpack as a file (no directories, links or unsafe paths). Returns 0 or the archive's
// error number (RarError.h); what was listed before headers stopped early stays.
int ListArchiveDocuments(const std::string& archivePath, std::vector<ArchiveDocument>& documents);

// Unpacks the document at `index` of that list into the private directory of `temp` (made
// here) and records it there, so that it goes when `temp` does. `relative` receives its path
// below the private directory. Returns 0 or the archive's error number.
int UnpackArchiveDocument(const std::string& archivePath, std::size_t index, TempDirectory& temp,
                          std::string& relative);

}  // namespace nemra::web
