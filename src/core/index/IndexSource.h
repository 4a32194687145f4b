#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/Catalog.h"
#include "list/FileRef.h"

// Between the catalog and the content index: the catalog walked into what the index needs of
// each file, and the index's answers mapped back to the catalog's files. Nothing else of the
// index knows the catalog model.
namespace nemra {

// One catalogued file as the index sees it. All text is UTF-8.
struct IndexSource {
    std::string key;          // the path below the library, names joined by "/": the identity
    std::string nativePath;   // where the file lies (DocumentPath)
    std::string name;         // the file's name
    std::string description;  // the file's description
    bool archive = false;     // a name ending in RAR or EXE: its text is that of its entries
    // The library directory (the root's native path; empty: the current directory). A link in
    // the library may lead anywhere on the machine, and the index ships with the library: a
    // file is read only when its real path lies inside the library's (LiesInLibrary).
    std::string library;
};

// The key of a catalogued file: the names of the folders below the root, then the file's name,
// joined by "/" (a file of the root folder by its name alone), in UTF-8. Empty when a name
// cannot be one path component.
std::string IndexKey(const CatalogFolder& folder, const CatalogFile& file);

// The real path of the directory `library` (resolved ignoring letter case as ResolveNativePath
// does, every link followed; "" is the current directory), or empty when it cannot be
// resolved.
std::string RealLibraryPath(const std::string& library);

// Whether the file at `path`, every link along it followed, lies inside the directory whose
// real path is `realLibrary` (RealLibraryPath); false when either cannot be resolved.
bool LiesInLibrary(const std::string& realLibrary, const std::string& path);

// The file `file` of `folder` in `catalog` as the index sees it; nothing when it cannot stand
// for a file on disk (a name that cannot be a path component).
std::optional<IndexSource> IndexSourceOf(const Catalog& catalog, const CatalogFolder& folder,
                                         const CatalogFile& file);

// Every file of the catalog that can stand for a file on disk, in catalog order; of two files
// with the same key only the first. Whether the file is really there is the build's business.
std::vector<IndexSource> CollectIndexSources(const Catalog& catalog);

// The files of a catalog by their keys, for mapping the index's answers back to list rows.
// The folders are indexed when it is made, the files of a folder when a key first names it.
// It may be kept from one search to the next while no folder is added or removed: a file
// inserted, deleted, renamed or moved within its folder is found again (or not) by its name.
class IndexKeyMap {
public:
    explicit IndexKeyMap(const Catalog& catalog);
    // A new search begins: a name a folder's files were not found to have is looked for
    // again among them as they are now (once per folder and search: it may have been given to
    // a file since).
    void NewSearch() { ++m_search; }
    // The first file whose key is `key`; a reference with no folder when the catalog has none.
    FileRef Find(const std::string& key);
    // The same, remembered under `document` (TextSearch::DocumentNumber): when the next search
    // finds that document again, with the same key and its file still in place, the answer
    // costs a comparison instead of two lookups.
    FileRef Find(const std::string& key, std::size_t document);

private:
    struct Place {
        std::size_t index;
        std::string name;  // code page 1251, to tell whether files[index] is still the file
    };
    struct Folder {
        CatalogFolder* folder = nullptr;
        std::size_t indexedSize = 0;
        bool indexed = false;
        std::size_t missedIn = 0;  // the search in which a name missed was looked for again
        std::unordered_map<std::string, Place> files;  // by UTF-8 name, the first of a name
    };
    void IndexFiles(Folder& folder);
    // Where Find(key) found a file, by the folder's entry and the file's place in it.
    bool Locate(const std::string& key, Folder*& folder, const Place*& place);

    std::unordered_map<std::string, Folder> m_folders;  // by key ("a/b/"), "" for the root
    struct Found {
        std::string key;
        Folder* folder = nullptr;  // null: not looked up, or no file
        std::size_t index = 0;
        std::string name;  // code page 1251, as Place::name
    };
    std::vector<Found> m_found;  // by document number
    std::size_t m_search = 1;
};

}  // namespace nemra
