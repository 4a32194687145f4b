#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalog/SafeFileWriter.h"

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

// Replaces the file at `path` with `bytes` through a SafeFileWriter: a failure at any step
// leaves the previous file as it was; the bytes and the rename are flushed to the disk.
// Throws FileError (naming `path`).
void WriteFileSafely(const std::string& path, std::string_view bytes);

}  // namespace nemra
