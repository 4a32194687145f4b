#pragma once

#include <cstddef>
#include <vector>

#include "catalog/CatalogFolder.h"

namespace nemra {

// Steps through the entries of a catalog in catalog order: the folders of a `folders` list,
// inside each its files in stored order and, when asked for, then the folder itself.
//
// A big catalog's texts lie scattered over the heap. While the walk hands out one entry, it
// asks the processor to load the entries a little further on, so that a scan reads many
// texts at once instead of waiting for each in turn.
class CatalogWalk {
public:
    static constexpr std::size_t kFolderItself = static_cast<std::size_t>(-1);

    struct Position {
        std::size_t folder = 0;  // index into `folders`
        std::size_t file = 0;    // index into that folder's files, or kFolderItself
    };

    // Starts at `start` (or at the first entry after it that exists) and ends before the
    // folder at index `endFolder` (at the end of `folders` when it lies beyond). Null folders
    // are skipped. `folders` must not change while the walk is used.
    CatalogWalk(const std::vector<CatalogFolder*>& folders, Position start, bool withFolders,
                std::size_t endFolder = kFolderItself);

    // The entry at the current position; null when the walk is over.
    const CatalogEntry* Entry() const { return m_entry; }
    Position At() const { return m_at; }
    void Advance();

private:
    // Moves `p` to the next entry that exists (from `p` itself when `inclusive`); false at the
    // end.
    bool Settle(Position& p, bool inclusive) const;
    const CatalogEntry* EntryAt(const Position& p) const;

    const std::vector<CatalogFolder*>& m_folders;
    std::size_t m_end;  // one past the last folder walked
    bool m_withFolders;
    Position m_at;
    const CatalogEntry* m_entry = nullptr;
    // Two cursors ahead: the far one loads the entry records, the near one their texts.
    Position m_near;
    Position m_far;
    bool m_nearLive = false;
    bool m_farLive = false;
};

}  // namespace nemra
