/*
 * Turns catalogued files into UTF-8 keys and source records for the index, and turns keys back
 * into places in the catalog's folders. FolderKey builds the folder part in both directions, so a
 * key splits at its last slash into a folder's entry and a file name. IndexKeyMap fills a folder's
 * name table on first use, and both Find overloads rely on Locate to refresh it when the folder
 * has changed. The map holds pointers to the catalog's folders, which must outlive it.
 */
#include "index/IndexSource.h"

#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "catalog/NativeFolderPath.h"
#include "open/DocumentTarget.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

// The "/"-joined names below the root of `folder`, ending in "/" unless empty; false when a
// name cannot be one path component.
bool FolderKey(const CatalogFolder& folder, std::string& key) {
    std::vector<std::string> names;
    if (!NativeNamesBelowRoot(folder, names))
        return false;
    // Callers reuse one string for many folders, so the last folder's key must go first. Names "a"
    // and "b" give "a/b/", and no names give "". On failure the old content stays and must not be
    // used.
    key.clear();
    for (const std::string& name : names) {
        key += name;
        key += '/';
    }
    return true;
}

// The real path of `path`, or empty.
std::string RealPath(const std::string& path) {
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    // It returns null when the path does not resolve, which becomes the empty string.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : std::string();
}

// The source of `file` whose folder's key is `folderKey`; false when it stands for no file.
bool MakeSource(const CatalogFolder& folder, const CatalogFile& file, const std::string& folderKey,
                const std::string& library, IndexSource& source) {
    if (!IsPathComponent(file.Name()))
        return false;
    source.key = folderKey + Cp1251ToUtf8(file.Name());
    source.nativePath = DocumentPath(folder, file);
    if (source.nativePath.empty())
        return false;
    source.name = Cp1251ToUtf8(file.Name());
    source.description = Cp1251ToUtf8(file.Description());
    source.archive = IsArchiveName(file.Name());
    source.library = library;
    return true;
}

}  // namespace

std::string RealLibraryPath(const std::string& library) {
    // Spelt as the catalog spells it, perhaps in another letter case than the disk, as the
    // documents' paths are (DocumentPath).
    return RealPath(library.empty() ? "." : ResolveNativePath(library));
}

bool LiesInLibrary(const std::string& realLibrary, const std::string& path) {
    if (realLibrary.empty())
        return false;
    const std::string real = RealPath(path);
    if (realLibrary == "/")
        return !real.empty();
    // The slash test keeps a sibling with the same beginning out: for "/lib", the path "/lib2/a"
    // matches four characters but has "2" where "/" must stand. The size test excludes the library
    // directory itself.
    return real.size() > realLibrary.size() + 1 &&
           real.compare(0, realLibrary.size(), realLibrary) == 0 && real[realLibrary.size()] == '/';
}

std::string IndexKey(const CatalogFolder& folder, const CatalogFile& file) {
    std::string key;
    if (!IsPathComponent(file.Name()) || !FolderKey(folder, key))
        return {};
    return key + Cp1251ToUtf8(file.Name());
}

std::optional<IndexSource> IndexSourceOf(const Catalog& catalog, const CatalogFolder& folder,
                                         const CatalogFile& file) {
    std::string folderKey;
    IndexSource source;
    if (!FolderKey(folder, folderKey) ||
        !MakeSource(folder, file, folderKey, NativeFolderPath(catalog).value_or(std::string()),
                    source))
        return std::nullopt;
    return source;
}

std::vector<IndexSource> CollectIndexSources(const Catalog& catalog) {
    std::vector<IndexSource> sources;
    std::unordered_set<std::string> seen;
    std::string folderKey;
    const std::string library = NativeFolderPath(catalog).value_or(std::string());
    for (const CatalogFolder* folder : catalog.folders) {
        if (!folder || folder->files.empty() || !FolderKey(*folder, folderKey))
            continue;
        for (const CatalogFile& file : folder->files) {
            IndexSource source;
            // The key is claimed only after the source is made, so a file that stands for nothing
            // on disk cannot shut out a later one.
            if (MakeSource(*folder, file, folderKey, library, source) &&
                seen.insert(source.key).second)
                sources.push_back(std::move(source));
        }
    }
    return sources;
}

IndexKeyMap::IndexKeyMap(const Catalog& catalog) {
    std::string folderKey;
    m_folders.reserve(catalog.folders.size());
    for (CatalogFolder* folder : catalog.folders) {
        if (folder && !folder->files.empty() && FolderKey(*folder, folderKey))
            m_folders[folderKey].folder = folder;
    }
}

// Rebuilding clears the table and so invalidates every Place pointer and iterator into it; Locate
// looks the name up again after each call. Because emplace ignores a name already present, the
// first of equal names wins.
void IndexKeyMap::IndexFiles(Folder& f) {
    const CatalogFiles& files = f.folder->files;
    f.files.clear();
    f.files.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        f.files.emplace(Cp1251ToUtf8(files[i].Name()), Place{i, std::string(files[i].Name())});
    f.indexed = true;
    f.indexedSize = files.size();
}

bool IndexKeyMap::Locate(const std::string& key, Folder*& folder, const Place*& place) {
    const std::size_t slash = key.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto it = m_folders.find(key.substr(0, nameStart));
    if (it == m_folders.end())
        return false;
    Folder& f = it->second;
    const CatalogFiles& files = f.folder->files;
    // A changed count reveals insertions and deletions; renames and moves can leave it equal and
    // are caught by the checks below.
    if (!f.indexed || f.indexedSize != files.size())
        IndexFiles(f);
    const std::string name = key.substr(nameStart);
    auto file = f.files.find(name);
    // One rebuild per folder and search bounds the cost of many missing names. As m_search starts
    // at 1 and missedIn at 0, a folder's first miss qualifies even without NewSearch.
    if (file == f.files.end() && f.missedIn != m_search) {
        f.missedIn = m_search;
        IndexFiles(f);  // a file may have been renamed to it
        file = f.files.find(name);
    }
    if (file == f.files.end())
        return false;
    // The bounds test must come first, since the remembered index is used to read the folder's
    // files. A file moved from place 3 to 5 fails the name test and is found anew.
    if (file->second.index >= files.size() ||
        files[file->second.index].Name() != file->second.name) {
        IndexFiles(f);  // the folder's files changed since they were indexed
        file = f.files.find(name);
        if (file == f.files.end())
            return false;
    }
    folder = &f;
    place = &file->second;
    return true;
}

FileRef IndexKeyMap::Find(const std::string& key) {
    Folder* folder = nullptr;
    const Place* place = nullptr;
    if (!Locate(key, folder, place))
        return FileRef();
    return FileRef(folder->folder, place->index);
}

FileRef IndexKeyMap::Find(const std::string& key, std::size_t document) {
    if (document >= m_found.size())
        m_found.resize(document + 1);
    Found& found = m_found[document];
    if (found.folder && found.key == key) {
        // Still the file Find(key) would give: its folder unchanged in size, as Locate asks,
        // and the file in its place.
        const CatalogFiles& files = found.folder->folder->files;
        if (found.folder->indexedSize == files.size() && found.index < files.size() &&
            files[found.index].Name() == found.name)
            return FileRef(found.folder->folder, found.index);
    }
    Folder* folder = nullptr;
    const Place* place = nullptr;
    if (!Locate(key, folder, place)) {
        found.folder = nullptr;
        return FileRef();
    }
    // The index and name are copied rather than the Place pointer kept, because a later rebuild of
    // the folder's table would leave that pointer dangling.
    found.key = key;
    found.folder = folder;
    found.index = place->index;
    found.name = place->name;
    return FileRef(folder->folder, place->index);
}

}  // namespace nemra
