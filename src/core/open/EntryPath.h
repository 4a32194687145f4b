#pragma once

#include <string>
#include <string_view>
#include <vector>

// Paths of archive entries: UTF-8 names whose components are joined by "/".
namespace nemra {

// An entry path that must never be unpacked: absolute ("/x", or a drive such as "C:"), or
// holding a ".." component.
bool IsUnsafeEntryPath(std::string_view path);

// The components of a safe entry path, without empty and "." components.
std::vector<std::string> SplitEntryPath(std::string_view path);

// The components joined by "/" again: the entry's path below the destination directory.
std::string NormalEntryPath(std::string_view path);

}  // namespace nemra
