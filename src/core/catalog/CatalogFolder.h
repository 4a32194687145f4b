#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogEntry.h"
#include "catalog/CatalogFile.h"
#include "catalog/TextStore.h"

namespace nemra {

// A folder of the catalog tree. It owns its files and its subfolders, and the texts of itself
// and of its files are changed through it (see CatalogEntry for how long a view of them lasts).
//
// The texts live in the folder's TextStore, which setters only append to; what a setter
// replaces or an erased file held is dead there until the store is compacted, which happens
// once the dead bytes outweigh the live ones. Checking costs a walk over the files, made only
// after the store has grown by at least its size (or the number of files) since the last
// check, so an edit costs amortised O(1) and a folder edited without end stays within a small
// multiple of what it holds.
class CatalogFolder : public CatalogEntry {
public:
    CatalogFolder() = default;
    explicit CatalogFolder(std::string_view folderName, CatalogFolder* parentFolder = nullptr);
    virtual ~CatalogFolder() = default;

    CatalogFolder(const CatalogFolder&) = delete;
    CatalogFolder& operator=(const CatalogFolder&) = delete;

    CatalogFiles files;
    std::int32_t depth = 0;  // root 0, one more per level below it
    CatalogFolder* parent = nullptr;
    std::vector<std::unique_ptr<CatalogFolder>> children;  // name order after each insertion
    // The folder's item in the window's folder tree; written only by the tree view and valid
    // only until the tree is refilled.
    void* treeItem = nullptr;

    // The texts of `entry`, which is this folder, one of its `files`, or a file record that is
    // to go into `files` (as the description dialog fills a new file before InsertFile adds
    // it). The text is copied; it may be a view of any entry's text, the entry's own included.
    // Nothing else changes: a renamed file keeps its place in `files`.
    void SetName(CatalogEntry& entry, std::string_view text);
    void SetDescription(CatalogEntry& entry, std::string_view text);
    void SetComplexes(CatalogEntry& entry, ComplexView complexes);
    // The same for the folder itself.
    void SetName(std::string_view text) { SetName(*this, text); }
    void SetDescription(std::string_view text) { SetDescription(*this, text); }
    void SetComplexes(ComplexView complexes) { SetComplexes(*this, complexes); }

    // A new file record named `fileName` with no description, complexes or flags, appended to
    // `files` in stored order (as loading builds a folder; InsertFile keeps name order). The
    // reference is valid until `files` next changes.
    CatalogFile& AddFile(std::string_view fileName);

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

    // Adds `file`, whose texts were set through this folder, so that the files are in name
    // order afterwards: in its place when they are in name order already, else by sorting them
    // all (a stored order need not be name order).
    void InsertFile(CatalogFile file);
    // Removes the file record that `file` points at; false, with nothing removed, when it is not
    // one of this folder's files.
    bool EraseFile(const CatalogFile* file);

    // The names from the root down to this folder, each followed by "\\" unless it is empty or
    // already ends with one.
    std::string GetFullPath() const;
    // "(null)" for no folder.
    static std::string GetFullPath(const CatalogFolder* folder);

    // The bytes the texts of this folder and its files take in storage, the dead ones not yet
    // compacted away included.
    std::size_t TextStorageSize() const { return m_texts.Size(); }

    // Appends this folder and, in pre-order, its subtree; sets each child's depth on the way
    // to its parent's + 1. A depth too close to the largest 32-bit value to number the levels
    // below it is first set to 0, so no depth ever overflows.
    void Flatten(std::vector<CatalogFolder*>& list);

    // Takes `child` out of `children` and hands it to the caller (null if it is not a child).
    std::unique_ptr<CatalogFolder> DetachChild(const CatalogFolder* child);

private:
    friend class Catalog;
    friend class CatalogReader;

    // Compacts the text store when dead bytes outweigh the live ones; `extra` is an entry
    // whose texts count as live besides the folder's and its files' (a file record not yet in
    // `files`), or null.
    void CheckTexts(CatalogEntry* extra);

    // Flatten's walk; false (with `list` half-filled) when a depth would pass INT32_MAX.
    bool NumberSubtree(std::vector<CatalogFolder*>& list);

    // After a setter has copied into the store: checks it once it has grown enough.
    void AfterCopy(CatalogEntry& entry) {
        if (m_texts.Size() >= m_nextCheck)
            CheckTexts(&entry);
    }
    // Sets when the store is next checked, from what it holds now.
    void ScheduleCheck();
    // `entry` is this folder or one of its `files`.
    bool Holds(const CatalogEntry& entry) const;

    TextStore m_texts;
    std::size_t m_nextCheck = 0;
};

}  // namespace nemra
