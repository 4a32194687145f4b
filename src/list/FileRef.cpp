/*
 * Refers to a catalog file by folder, index and name, so that it can be found again after the
 * folder's list has shifted.
 */
#include "list/FileRef.h"

#include <algorithm>

#include "text/CaseFolding.h"

namespace nemra {

FileRef::FileRef(CatalogFolder* owner, std::size_t fileIndex)
    : folder(owner), index(fileIndex), name(owner->files.at(fileIndex).name) {}

std::size_t FileRef::FileIndex() const {
    if (!folder)
        return npos;
    const std::vector<CatalogFile>& files = folder->files;
    // The name decides and the index is only a shortcut; once files have moved, the scan below
    // finds the new place.
    if (index < files.size() && files[index].name == name)
        return index;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].name == name)
            return i;
    }
    return npos;
}

CatalogFile* FileRef::File() const {
    const std::size_t i = FileIndex();
    return i == npos ? nullptr : &folder->files[i];
}

void SortByName(std::vector<FileRef>& refs) {
    std::sort(refs.begin(), refs.end(),
              [](const FileRef& a, const FileRef& b) { return CompareNoCase(a.name, b.name) < 0; });
}

}  // namespace nemra
