#pragma once

#include <string>
#include <string_view>

namespace nemra {

// The directory part of a native path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& path);

// The whole content of the file at `path` (native). Throws FileError.
std::string ReadFileBytes(const std::string& path);

// Replaces the file at `path` with `bytes` so that a failure at any step leaves the previous
// file as it was: the bytes go to a new file beside the target, are flushed to the disk, and
// that file is renamed over the target. An existing target's permissions are kept. Throws
// FileError (naming `path`); no temporary file is left behind.
void WriteFileSafely(const std::string& path, std::string_view bytes);

}  // namespace nemra
