#pragma once

#include <cstddef>
#include <string>

#include <xapian.h>

#include "index/IndexError.h"

// The directory of a content index, looked at before Xapian sees it. An index ships on discs
// and shares, so what lies there is outside input, and Xapian left to itself would follow a
// stub file to another database or to a program it runs as a remote backend, open another
// backend than the builder writes, or open (and, when writing, truncate) whatever a link
// inside leads to.
namespace nemra {

// More entries than this are no index: glass keeps a handful of files.
constexpr std::size_t kMaxIndexEntries = 64;

enum class IndexPlace {
    Missing,   // nothing at the path
    Empty,     // an empty directory
    Database,  // a directory that holds a glass database and nothing Xapian could be led by
};

// What lies at `path`. The path itself may be a link to a directory; nothing in the directory
// is followed. A database is a directory with the glass marker "iamglass", no stub file
// "XAPIANDB", no marker of another backend ("iam…"), and only regular files, at most
// kMaxIndexEntries of them. Anything else throws IndexError: NotADirectory, StubFile,
// OtherBackend, StrangeEntry, NoDatabase or TooManyEntries; Damaged when it cannot be looked at.
IndexPlace InspectIndexPlace(const std::string& path);

// Throws IndexError unless `path` is a Database place: as InspectIndexPlace does,
// EmptyDirectory, or Damaged for a missing index. Before a handle opens or reopens its files.
void RequireIndexDatabase(const std::string& path);

// A read-only handle on the index at `path` (RequireIndexDatabase): opened as a glass database
// only, so that Xapian honours no stub and no other backend even if one appeared after the
// look. Throws IndexError, Damaged for one Xapian cannot open.
Xapian::Database OpenIndexReader(const std::string& path);

// Makes the directory of a new index (mode 0777 less the umask). Throws IndexError:
// ReadOnlyPlace on a read-only file system, else CannotCreate with the system's reason.
void MakeIndexDirectory(const std::string& path);

// Why the index at `path` could not be opened for writing, when Xapian would not lock it: a
// read-only file system, a directory or lock file this user may not write (then whether it
// belongs to another user), and otherwise another build holding the lock (Locked).
IndexError WriteRefusal(const std::string& path);

}  // namespace nemra
