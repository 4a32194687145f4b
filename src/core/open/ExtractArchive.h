#pragma once

#include <optional>
#include <string>

#include "open/TempDirectory.h"

namespace nemra {

// Why unpacking an archive failed, in the terms of the archive libraries.
struct UnpackFailure {
    enum class Stage {
        Opening,    // the archive as a whole ("rar arc=N")
        Unpacking,  // one of its entries ("rar read=N")
    };
    Stage stage = Stage::Opening;
    int code = 0;             // one of open/RarError.h
    std::string archivePath;  // native
    // The private directory, ending in "/"; while it is not made yet, where it goes.
    std::string directory;
    // When the archive file itself could not be opened (kRarOpenFailed): the system's error
    // number, ENODEV for a file that is not a regular one.
    int systemError = 0;

    // "rar arc=N" or "rar read=N", as the archive libraries' messages have always named it.
    std::string Code() const;
    // What a log keeps: the archive's path, the directory and Code(), on three lines.
    std::string Log() const;
};

// What unpacking an archive gave.
struct ExtractResult {
    // The native path (UTF-8) of the document to open, inside the private directory; empty
    // when there is nothing to open.
    std::string document;
    // Set when the unpacking failed (`document` is then empty); the front end says it through
    // present/DocumentMessages.h.
    std::optional<UnpackFailure> failure;

    // failure->Log(), or "" when nothing failed.
    std::string FailureLog() const { return failure ? failure->Log() : std::string(); }
};

// Unpacks every entry of the archive at `archivePath` (a native path) into the private
// directory of `temp`, in archive order, and records each unpacked file and each directory it
// created in `temp`. The private directory is made with the first entry to unpack. The
// document is the first unpacked file whose path ends in "DOC" (the last three characters,
// any case). Entries with an absolute path or a ".." component, and links, are passed over.
// Headers that stop early end the walk without a message: what was unpacked until then stays,
// and a document chosen until then is returned. The first entry that cannot be unpacked ends
// everything with a failure; it leaves no file behind. An entry whose path in the private
// directory would be PATH_MAX bytes or longer is one that cannot be unpacked ("rar read=16").
//
// The caller reports `failure` and keeps `temp` for as long as the unpacked files are needed.
ExtractResult ExtractArchive(const std::string& archivePath, TempDirectory& temp);

}  // namespace nemra
