/*
 * Refers to files by folder, index and name hash, and looks them up again on each use. FileIndex
 * tries the stored index first and scans the folder only when that fails; File builds on it, while
 * SortByName goes by the stored index alone.
 */
#include "list/FileRef.h"

#include <algorithm>
#include <functional>

#include "text/CaseFolding.h"

namespace nemra {

std::size_t FileRef::NameHash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

FileRef::FileRef(CatalogFolder* owner, std::size_t fileIndex)
    : folder(owner), index(fileIndex), nameHash(NameHash(owner->files.at(fileIndex).Name())) {}

std::size_t FileRef::FileIndex() const {
    if (!folder)
        return npos;
    const CatalogFiles& files = folder->files;
    if (index < files.size() && NameHash(files[index].Name()) == nameHash)
        return index;
    // If a file was inserted before it, the one referred to at index 3 is found here at 4.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (NameHash(files[i].Name()) == nameHash)
            return i;
    }
    return npos;
}

CatalogFile* FileRef::File() const {
    const std::size_t i = FileIndex();
    return i == npos ? nullptr : &folder->files[i];
}

void SortByName(std::vector<FileRef>& refs) {
    const auto nameOf = [](const FileRef& r) -> std::string_view {
        if (!r.folder || r.index >= r.folder->files.size())
            return std::string_view();
        return r.folder->files[r.index].Name();
    };
    std::sort(refs.begin(), refs.end(), [&](const FileRef& a, const FileRef& b) {
        return CompareNoCase(nameOf(a), nameOf(b)) < 0;
    });
}

}  // namespace nemra
