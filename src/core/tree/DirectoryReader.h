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
        // errno of the failed listing of the first folder: EINVAL when the folder, or one
        // above it, has a name that cannot be one path component; ENOTDIR when its directory
        // is a symbolic link.
        int error = 0;
        std::size_t foldersRead = 0;
        std::size_t addedFolders = 0;
        std::size_t addedFiles = 0;
        // Native paths (directory and name) of the entries left out: names that code page
        // 1251 cannot hold or that contain "\\", names that only repeat an earlier name of the
        // same listing in another letter case, and symbolic links to directories. In listing
        // order.
        std::vector<std::string> skipped;
    };

    // Told before each directory is listed: its native path and how many folders were read.
    using Progress = std::function<void(const std::string& directory, std::size_t foldersRead)>;

    explicit DirectoryReader(Catalog& catalog) : m_catalog(catalog) {}

    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Makes reads pass over what belongs to the catalog file at `catalogPath` (native), in the
    // directory that holds it: the file itself, its text and RTF listings, the temporary files
    // of its saves, and its content index at `indexPath`. A catalog must not list itself, or
    // its index as a folder of documents. May be called for several catalogs (the one read and
    // the one saved). A directory that cannot be looked at now is passed over in nothing.
    void PassOverCatalogFiles(const std::string& catalogPath, const std::string& indexPath);

    // Reads the directory of one folder of this catalog.
    //
    // The catalog mirrors the real directories of the library. A folder's directory is
    // reached from the library directory through real subdirectories only, never through a
    // symbolic link, and a symbolic link to a directory found in a listing is no subfolder:
    // the directory it points to is catalogued where it really lies if that is inside the
    // library, and never if it is outside. (Links to files are files like any other.) So every
    // directory is catalogued once, in the same place whatever order folders are read in,
    // and no read leaves the library.
    Result Read(CatalogFolder& folder);

    // Reads `folder` and then every folder below it, each after its parent, children in
    // order. A directory already read in this run (one directory mounted twice) is not read
    // a second time, so the walk always ends.
    Result ReadRecursive(CatalogFolder& folder);

    // The native directory that a folder stands for ("." when its path is empty), for
    // messages; a folder whose names cannot be path components is shown as the catalog spells
    // its path.
    static std::string NativeDirectory(const CatalogFolder& folder);

private:
    // Device and inode of a directory.
    using DirId = std::pair<unsigned long long, unsigned long long>;

    // Names of one directory that reads pass over, and the targets whose save temporaries
    // they pass over too (native names).
    struct PassedOver {
        DirId directory;
        std::vector<std::string> names;
        std::vector<std::string> savedTargets;
    };

    // One level; false when nothing was read. With `visited`, a directory already in it is
    // not read again; a directory read is added to it.
    bool ReadOne(CatalogFolder& folder, Result& result, std::set<DirId>* visited);
    void ReadBelow(CatalogFolder& folder, Result& result, std::set<DirId>& visited);
    // Whether the entry `name` (native) of the directory `directory` is passed over.
    bool PassesOver(const DirId& directory, std::string_view name) const;

    Catalog& m_catalog;
    Progress m_progress;
    std::vector<PassedOver> m_passedOver;
};

}  // namespace nemra
