#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/Catalog.h"

namespace nemra {

// Brings folders of the catalog into line with the directories on disk that they stand for.
//
// One read lists a folder's directory once, one level deep: subdirectories become subfolders,
// files become file records, and every child and file that the directory no longer holds keeps
// its record with the missing mark. Descriptions and complexes are never touched. The caller
// rebuilds the catalog's folder list afterwards (Catalog::RebuildFolders), which also drops
// the files of the root.
class DirectoryReader {
public:
    struct Result {
        // False when a directory could not be listed; that folder was left exactly as it was.
        // After a recursive read: whether the first folder's directory could be listed.
        bool listed = false;
        int error = 0;  // errno of the failed listing of the first folder
        std::size_t foldersRead = 0;
        std::size_t addedFolders = 0;
        std::size_t addedFiles = 0;
        // Native paths (directory and name) of the entries left out: names that code page
        // 1251 cannot hold or that contain "\\", and names that only repeat an earlier name
        // of the same listing in another letter case. In listing order.
        std::vector<std::string> skipped;
    };

    // Told before each directory is listed: its native path and how many folders were read.
    using Progress = std::function<void(const std::string& directory, std::size_t foldersRead)>;

    explicit DirectoryReader(Catalog& catalog) : m_catalog(catalog) {}

    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Reads the directory of one folder of this catalog.
    Result Read(CatalogFolder& folder);

    // Reads `folder` and then every folder below it, each after its parent, children in
    // order. A directory already read in this run (reached again through a link) is not read
    // a second time, so links that loop cannot make the walk endless.
    Result ReadRecursive(CatalogFolder& folder);

    // The native directory that a folder stands for ("." when its path is empty).
    static std::string NativeDirectory(const CatalogFolder& folder);

private:
    // One directory's entries; the names (as the file system gives them) lie one after the
    // other in `names`, so a listing of many files costs few allocations.
    struct Listing {
        struct Entry {
            std::size_t offset;
            std::size_t length;
            bool isDirectory;
        };
        std::string names;
        std::vector<Entry> entries;
        std::string_view Name(const Entry& e) const { return {names.data() + e.offset, e.length}; }
    };
    // Device and inode of a directory.
    using DirId = std::pair<unsigned long long, unsigned long long>;

    // One level; false when nothing was read. With `visited`, a directory already in it is
    // not read again; a directory read is added to it.
    bool ReadOne(CatalogFolder& folder, Result& result, std::set<DirId>* visited);
    void ReadBelow(CatalogFolder& folder, Result& result, std::set<DirId>& visited);
    // The whole listing, or false (with errno in `error`) when any part of it failed.
    static bool List(const std::string& dir, Listing& listing, DirId& id, int& error);

    Catalog& m_catalog;
    Progress m_progress;
};

}  // namespace nemra
