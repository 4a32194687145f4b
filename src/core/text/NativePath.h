#pragma once

#include <string>
#include <string_view>
#include <vector>

// Catalog paths (names joined by "\\", code page 1251) and the paths of the file system
// (names joined by "/", UTF-8).
namespace nemra {

// "\\" becomes "/" and the text becomes UTF-8. Nothing is looked up on disk. For showing a
// catalog path; the path of a folder on disk is NativeFolderPath's (catalog/NativeFolderPath.h).
std::string CatalogPathToNative(std::string_view catalogPath);

// A catalog made on another system may spell a name in another letter case than the disc.
// Returns `nativePath` itself when it exists; otherwise resolves it one component at a time,
// taking the exact name where it exists and else the first directory entry equal to it under
// the code page 1251 case folding. Components that cannot be resolved are kept as given.
std::string ResolveNativePath(const std::string& nativePath);

// Whether a catalog name can stand as one path component: not empty, not "." or "..", and
// without "/" or "\\" (either would make it a path of several components).
bool IsPathComponent(std::string_view name);

// Appends `name` and then "/" unless the path is empty or ends with one already: one directory
// of a native path.
void AppendNativeDirectory(std::string& path, std::string_view name);

// Opens the directory `root`/`names[0]`/…: `root` as the file system finds it (it may be a
// link), every name below it only as a real directory, never through a symbolic link. A name
// that does not exist in this spelling is looked up ignoring letter case, as ResolveNativePath
// does. Returns a read-only descriptor and sets `path` to the native path opened, ending in
// "/"; -1 with errno set when a step fails (ENOTDIR where a name is a symbolic link).
int OpenRealDirectory(const std::string& root, const std::vector<std::string>& names,
                      std::string& path);

}  // namespace nemra
