#pragma once

#include <string>
#include <string_view>

// Catalog paths (names joined by "\\", code page 1251) and the paths of the file system
// (names joined by "/", UTF-8).
namespace nemra {

// "\\" becomes "/" and the text becomes UTF-8. Nothing is looked up on disk.
std::string CatalogPathToNative(std::string_view catalogPath);

// A catalog made on another system may spell a name in another letter case than the disc.
// Returns `nativePath` itself when it exists; otherwise resolves it one component at a time,
// taking the exact name where it exists and else the first directory entry equal to it under
// the code page 1251 case folding. Components that cannot be resolved are kept as given.
std::string ResolveNativePath(const std::string& nativePath);

// Whether a catalog name can stand as one path component: not empty, not "." or "..", and
// without "/" or "\\" (either would make it a path of several components).
bool IsPathComponent(std::string_view name);

}  // namespace nemra
