#pragma once

#include <string>

#include "open/TempDirectory.h"

namespace nemra {

// What unpacking an archive gave.
struct ExtractResult {
    // The native path (UTF-8) of the document to open, inside the private directory; empty
    // when there is nothing to open.
    std::string document;
    // When not empty, the unpacking failed and this text is to be shown to the user as it is
    // (an error message box): the archive path, the private directory (ending in "/"; where
    // it goes, while it is not made yet) and "rar arc=N" (the archive cannot be opened) or
    // "rar read=N" (an entry cannot be unpacked), on three lines. `document` is then empty.
    std::string message;
};

// Unpacks every entry of the archive at `archivePath` (a native path) into the private
// directory of `temp`, in archive order, and records each unpacked file and each directory it
// created in `temp`. The private directory is made with the first entry to unpack. The
// document is the first unpacked file whose path ends in "DOC" (the last three characters,
// any case). Entries with an absolute path or a ".." component, and links, are passed over.
// Headers that stop early end the walk without a message: what was unpacked until then stays,
// and a document chosen until then is returned. The first entry that cannot be unpacked ends
// everything with a message; it leaves no file behind. An entry whose path in the private
// directory would be PATH_MAX bytes or longer is one that cannot be unpacked ("rar read=16").
//
// The caller shows `message` and keeps `temp` for as long as the unpacked files are needed.
ExtractResult ExtractArchive(const std::string& archivePath, TempDirectory& temp);

}  // namespace nemra
