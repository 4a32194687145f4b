/*
 * Steps through a folder list with three cursors that all move by Settle: the current one, a near
 * one up to 16 entries ahead and a far one up to 32. Advance moves each live cursor once, so the
 * gaps hold until a leading cursor reaches the end and goes dead. The far cursor loads entry
 * records, so that the near one can later read their text pointers from the cache and load the
 * texts.
 */
#include "list/CatalogWalk.h"

#include <algorithm>

#include "text/Prefetch.h"

namespace nemra {
namespace {

constexpr int kNearAhead = 16;
constexpr int kFarAhead = 32;

inline void PrefetchBytes(const void* p, std::size_t size) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t i = 0; i < size; i += 64)
        Prefetch(c + i);
}

}  // namespace

CatalogWalk::CatalogWalk(const std::vector<CatalogFolder*>& folders, Position start,
                         bool withFolders, std::size_t endFolder)
    : m_folders(folders),
      m_end(std::min(endFolder, folders.size())),
      m_withFolders(withFolders),
      m_at(start) {
    if (Settle(m_at, true))
        m_entry = EntryAt(m_at);
    m_near = m_at;
    m_nearLive = m_entry != nullptr;
    for (int i = 0; i < kNearAhead && m_nearLive; ++i)
        m_nearLive = Settle(m_near, false);
    m_far = m_near;
    m_farLive = m_nearLive;
    for (int i = kNearAhead; i < kFarAhead && m_farLive; ++i)
        m_farLive = Settle(m_far, false);
}

bool CatalogWalk::Settle(Position& p, bool inclusive) const {
    if (!inclusive) {
        // kFolderItself is the largest size_t, so a plain increment would wrap to file 0 and walk
        // the same folder again.
        if (p.file == kFolderItself) {
            ++p.folder;
            p.file = 0;
        } else {
            ++p.file;
        }
    }
    while (p.folder < m_end) {
        const CatalogFolder* folder = m_folders[p.folder];
        if (folder) {
            // A file position past the last file stands for the folder itself.
            if (p.file != kFolderItself && p.file < folder->files.size())
                return true;
            // In a folder of two files, stepping on from file 1 gives 2, which becomes
            // kFolderItself here, or file 0 of the next folder when folders are not wanted.
            if (m_withFolders) {
                p.file = kFolderItself;
                return true;
            }
        }
        ++p.folder;
        p.file = 0;
    }
    return false;
}

const CatalogEntry* CatalogWalk::EntryAt(const Position& p) const {
    CatalogFolder* folder = m_folders[p.folder];
    if (p.file == kFolderItself)
        return folder;
    return &folder->files[p.file];
}

void CatalogWalk::Advance() {
    if (!m_entry)
        return;
    m_entry = Settle(m_at, false) ? EntryAt(m_at) : nullptr;
    if (m_farLive) {
        m_farLive = Settle(m_far, false);
        if (m_farLive)
            PrefetchBytes(EntryAt(m_far), sizeof(CatalogFile));
    }
    if (m_nearLive) {
        m_nearLive = Settle(m_near, false);
        if (m_nearLive) {
            const CatalogEntry* e = EntryAt(m_near);
            PrefetchBytes(e->Name().data(), e->Name().size());
            PrefetchBytes(e->Description().data(), e->Description().size());
        }
    }
}

}  // namespace nemra
