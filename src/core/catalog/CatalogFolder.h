#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogEntry.h"
#include "catalog/CatalogFile.h"

namespace nemra {

// A folder of the catalog tree. It owns its files and its subfolders.
class CatalogFolder : public CatalogEntry {
public:
    CatalogFolder() = default;
    explicit CatalogFolder(std::string folderName, CatalogFolder* parentFolder = nullptr);
    virtual ~CatalogFolder() = default;

    CatalogFolder(const CatalogFolder&) = delete;
    CatalogFolder& operator=(const CatalogFolder&) = delete;

    std::vector<CatalogFile> files;
    std::int32_t depth = 0;  // root 0, one more per level below it
    CatalogFolder* parent = nullptr;
    std::vector<std::unique_ptr<CatalogFolder>> children;  // name order after each insertion
    // The folder's item in the window's folder tree; written only by the tree view and valid
    // only until the tree is refilled.
    void* treeItem = nullptr;

    // The folder that `path` ("\\"-separated) names below or at this folder, creating every
    // missing component as a new child. A path that starts with this folder's name (ignoring
    // case) is taken as a full path. Never returns null.
    CatalogFolder* FindOrCreateFolder(std::string_view path);

    // The child whose name equals `name` ignoring case, created (in name order) when missing.
    // One call scans the children; to add many, use FindOrCreateChildren.
    CatalogFolder* FindOrCreateChild(std::string_view name);

    // For each of `names`, the child that FindOrCreateChild would give, the names taken in
    // order (so a name that repeats an earlier one ignoring case gives the same child). The
    // children are indexed once and the new ones put into name order once: adding n children
    // costs O(n log n), not a scan and an insertion each.
    std::vector<CatalogFolder*> FindOrCreateChildren(const std::vector<std::string_view>& names);

    // Adds `file` so that the files are in name order afterwards: in its place when they are
    // in name order already, else by sorting them all (a stored order need not be name order).
    void InsertFile(CatalogFile file);
    // Removes the file record that `file` points at; false, with nothing removed, when it is not
    // one of this folder's files.
    bool EraseFile(const CatalogFile* file);

    // The names from the root down to this folder, each followed by "\\" unless it is empty or
    // already ends with one.
    std::string GetFullPath() const;
    // "(null)" for no folder.
    static std::string GetFullPath(const CatalogFolder* folder);

    // Appends this folder and, in pre-order, its subtree; sets each child's depth on the way
    // to its parent's + 1. A depth too close to the largest 32-bit value to number the levels
    // below it is first set to 0, so no depth ever overflows.
    void Flatten(std::vector<CatalogFolder*>& list);

    // Takes `child` out of `children` and hands it to the caller (null if it is not a child).
    std::unique_ptr<CatalogFolder> DetachChild(const CatalogFolder* child);

private:
    // Flatten's walk; false (with `list` half-filled) when a depth would pass INT32_MAX.
    bool NumberSubtree(std::vector<CatalogFolder*>& list);
};

}  // namespace nemra
