#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Catalog paths (names joined by "\\", code page 1251) and the paths of the file system
// (names joined by "/", UTF-8).
namespace nemra {

class CatalogFolder;

// "\\" becomes "/" and the text becomes UTF-8. Nothing is looked up on disk. For showing a
// catalog path; the path of a folder on disk is NativeFolderPath's.
std::string CatalogPathToNative(std::string_view catalogPath);

// A catalog made on another system may spell a name in another letter case than the disc.
// Returns `nativePath` itself when it exists; otherwise resolves it one component at a time,
// taking the exact name where it exists and else the first directory entry equal to it under
// the code page 1251 case folding. Components that cannot be resolved are kept as given.
std::string ResolveNativePath(const std::string& nativePath);

// Whether a catalog name can stand as one path component: not empty, not "." or "..", and
// without "/" or "\\" (either would make it a path of several components).
bool IsPathComponent(std::string_view name);

// The names (UTF-8) of the folders from the root's child down to `folder`; none for the root.
// False when one of them cannot be one path component: such a folder stands for no directory.
bool NativeNamesBelowRoot(const CatalogFolder& folder, std::vector<std::string>& names);

// The native path of the directory a folder stands for: the root's name, which is the library
// directory in its native spelling (a "\\" in it belongs to a name there), then each name below
// the root, each followed by "/" ("" for an unnamed root itself). Only the separators the
// catalog put between names become "/". Nothing is looked up on disk; nullopt when
// NativeNamesBelowRoot refuses the folder.
std::optional<std::string> NativeFolderPath(const CatalogFolder& folder);

// Opens the directory `root`/`names[0]`/…: `root` as the file system finds it (it may be a
// link), every name below it only as a real directory, never through a symbolic link. A name
// that does not exist in this spelling is looked up ignoring letter case, as ResolveNativePath
// does. Returns a read-only descriptor and sets `path` to the native path opened, ending in
// "/"; -1 with errno set when a step fails (ENOTDIR where a name is a symbolic link).
int OpenRealDirectory(const std::string& root, const std::vector<std::string>& names,
                      std::string& path);

}  // namespace nemra
