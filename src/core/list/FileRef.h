#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogFolder.h"

namespace nemra {

// One listed file: a row of the file list or one search match. It names the file by the
// folder that holds it, the file's place in that folder's `files` and a fingerprint of the
// file's name, so it never points into the `files` vector itself: inserting, deleting or
// sorting files cannot leave it dangling, and File() finds the same file again (or none)
// afterwards. The fingerprint keeps a search of many matches free of a copy of each name.
//
// The folder pointer is not owning; the list is refilled after every change of the folders,
// so a FileRef never outlives its folder.
struct FileRef {
    CatalogFolder* folder = nullptr;
    std::size_t index = 0;     // where the file stood when the reference was made
    std::size_t nameHash = 0;  // NameHash of the file's name then

    FileRef() = default;
    // The file folder->files[fileIndex] (which must exist).
    FileRef(CatalogFolder* owner, std::size_t fileIndex);

    // The file as it is now: files[index] if it still bears the name, otherwise the first
    // file of the folder with that name, otherwise none.
    CatalogFile* File() const;
    // The position of File() in the folder's `files`, or `npos` when there is none.
    std::size_t FileIndex() const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // The fingerprint of a file name, equal for equal names (within one run of the program).
    static std::size_t NameHash(std::string_view name);
};

// The order of the file list: file names (".exe" included) compared ignoring case
// (code page 1251), unsigned, a prefix first. Rows with equal names keep no defined order.
// For references made from the catalog as it is (a reference whose file is gone sorts as an
// empty name).
void SortByName(std::vector<FileRef>& refs);

}  // namespace nemra
