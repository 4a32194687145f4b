#include "tree/DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

class DirCloser {
public:
    explicit DirCloser(DIR* d) : m_dir(d) {}
    ~DirCloser() { ::closedir(m_dir); }
    DirCloser(const DirCloser&) = delete;
    DirCloser& operator=(const DirCloser&) = delete;

private:
    DIR* m_dir;
};

// Whether the entry is a directory. Links are followed, so a link to a directory reads as a
// subdirectory and a dangling link as a file.
bool IsDirectory(DIR* dir, const dirent& e) {
    if (e.d_type == DT_DIR)
        return true;
    if (e.d_type != DT_LNK && e.d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(::dirfd(dir), e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DirectoryReader::NativeDirectory(const CatalogFolder& folder) {
    const std::string native = ResolveNativePath(CatalogPathToNative(folder.GetFullPath()));
    return native.empty() ? std::string(".") : native;
}

bool DirectoryReader::List(const std::string& dir, std::vector<Entry>& entries, DirId& id,
                           int& error) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        error = errno;
        return false;
    }
    DirCloser closer(d);
    struct stat st {};
    if (::fstat(::dirfd(d), &st) != 0) {
        error = errno;
        return false;
    }
    id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    while (true) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) {
            // A listing that broke off half-way must not mark the rest missing.
            if (errno != 0) {
                error = errno;
                return false;
            }
            return true;
        }
        const std::string_view name = e->d_name;
        const bool isDirectory = IsDirectory(d, *e);
        if (isDirectory && (name == "." || name == ".."))
            continue;
        entries.push_back({std::string(name), isDirectory});
    }
}

bool DirectoryReader::ReadOne(CatalogFolder& folder, Result& result, std::set<DirId>* visited) {
    const std::string dir = NativeDirectory(folder);
    std::vector<Entry> entries;
    DirId id{};
    int error = 0;
    if (!List(dir, entries, id, error)) {
        if (result.foldersRead == 0 && !result.listed)
            result.error = error;
        return false;
    }
    if (visited && !visited->insert(id).second)
        return false;
    ++result.foldersRead;

    std::string prefix = dir;
    if (prefix.back() != '/')
        prefix += '/';
    auto skip = [&](const std::string& name) { result.skipped.push_back(prefix + name); };

    for (auto& child : folder.children)
        child->SetMissing(true);
    for (auto& file : folder.files)
        file.SetMissing(true);

    // The files by folded name, the first of equal ones winning as in a search in list order.
    // New files join the index, so a name repeated in another letter case adds nothing.
    struct Slot {
        size_t index;
        bool seen;  // matched by an entry of this listing
    };
    std::unordered_map<std::string, Slot> byName;
    byName.reserve(folder.files.size() + entries.size());
    for (size_t i = 0; i < folder.files.size(); ++i) {
        byName.emplace(ToLowerCp1251(folder.files[i].name), Slot{i, false});
    }
    std::unordered_set<const CatalogFolder*> seenFolders;
    const std::string fullPath = folder.GetFullPath();
    const size_t filesBefore = folder.files.size();
    const size_t childrenBefore = folder.children.size();

    for (const Entry& entry : entries) {
        bool exact = false;
        std::string name = Utf8ToCp1251(entry.name, &exact);
        if (!exact || name.find('\\') != std::string::npos) {
            skip(entry.name);
            continue;
        }
        if (entry.isDirectory) {
            CatalogFolder* sub = m_catalog.FindOrCreateFolder(fullPath + name);
            if (!seenFolders.insert(sub).second) {
                skip(entry.name);
                continue;
            }
            sub->SetMissing(false);
            continue;
        }
        const auto [it, added] = byName.try_emplace(ToLowerCp1251(name), Slot{0, true});
        if (added) {
            it->second.index = folder.files.size();
            folder.files.emplace_back(std::move(name));
        } else if (it->second.seen) {
            skip(entry.name);
        } else {
            it->second.seen = true;
            folder.files[it->second.index].SetMissing(false);
        }
    }
    // One sort at the end gives the order that sorting after every new file would give.
    if (folder.files.size() != filesBefore)
        SortFiles(folder.files);
    result.addedFiles += folder.files.size() - filesBefore;
    result.addedFolders += folder.children.size() - childrenBefore;
    return true;
}

DirectoryReader::Result DirectoryReader::Read(CatalogFolder& folder) {
    Result result;
    result.listed = ReadOne(folder, result, nullptr);
    return result;
}

void DirectoryReader::ReadBelow(CatalogFolder& folder, Result& result, std::set<DirId>& visited) {
    // A snapshot: a read adds folders, and folders are never removed while reading.
    std::vector<CatalogFolder*> children;
    children.reserve(folder.children.size());
    for (const auto& child : folder.children)
        children.push_back(child.get());
    for (CatalogFolder* child : children) {
        if (ReadOne(*child, result, &visited))
            ReadBelow(*child, result, visited);
    }
}

DirectoryReader::Result DirectoryReader::ReadRecursive(CatalogFolder& folder) {
    Result result;
    std::set<DirId> visited;
    result.listed = ReadOne(folder, result, &visited);
    if (result.listed)
        ReadBelow(folder, result, visited);
    return result;
}

}  // namespace nemra
