#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

// The directory part of a native path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

// The whole content of the regular file at `path` (native), which must hold at most `limit`
// bytes. Throws FileError: the file cannot be read, is not a regular file ("PATH: not a
// regular file"), is larger ("PATH: too large (more than N bytes)") or does not fit in memory.
std::string ReadFileBytes(const std::string& path, std::size_t limit);

// Replaces the file at `path` with `bytes` so that a failure at any step leaves the previous
// file as it was: the bytes go to a new file beside the target, are flushed to the disk, and
// that file is renamed over the target. An existing target's permissions are kept. Throws
// FileError (naming `path`); no temporary file is left behind.
void WriteFileSafely(const std::string& path, std::string_view bytes);

}  // namespace nemra
