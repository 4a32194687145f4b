#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

// The directory part of a native path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

// `path` made absolute against the working directory, with "." and ".." taken away by name
// (links are not followed), as a file dialog names a file. `path` itself when the working
// directory cannot be found.
std::string AbsolutePath(const std::string& path);

// The whole content of the regular file at `path` (native), which must hold at most `limit`
// bytes. Throws FileError: the file cannot be read, is not a regular file ("PATH: not a
// regular file"), is larger ("PATH: too large (more than N bytes)") or does not fit in memory.
std::string ReadFileBytes(const std::string& path, std::size_t limit);

// Replaces the file at `path` with `bytes` so that a failure at any step leaves the previous
// file as it was: the bytes go to a new file beside the target, are flushed to the disk, and
// that file is renamed over the target. A symbolic link is followed to the file it names, which
// is the one replaced (the link stays a link); an existing target must be a regular file and
// keeps its permissions. Throws FileError (naming `path`); no temporary file is left behind.
//
// A save killed half-way leaves its temporary file; the next save of the same target removes
// such leftovers: files named as SaveTemporaryName names them for that target, owned by this
// user, whose process has ended and which no process holds locked (a save holds a lock on its
// temporary file while it writes).
void WriteFileSafely(const std::string& path, std::string_view bytes);

// The name of the temporary file of the `sequence`-th save of process `pid` to a target whose
// last component is `targetName`: "." + that name (cut to at most 64 bytes, on a character
// boundary) + ".nemra-save-" + 16 hexadecimal digits of a hash of the whole name + "-" + pid +
// "-" + sequence. At most 126 bytes, so any target name that fits a directory has one.
std::string SaveTemporaryName(std::string_view targetName, long pid, unsigned sequence);

}  // namespace nemra
