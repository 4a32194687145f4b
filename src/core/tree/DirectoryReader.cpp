#include "tree/DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "catalog/NativeFolderPath.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "text/FoldedNameIndex.h"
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

enum class EntryKind : unsigned char { File, Directory, DirectoryLink };

// One directory's entries; the names (as the file system gives them) lie one after the other
// in `names`, so a listing of many files costs few allocations.
struct Listing {
    struct Entry {
        std::size_t offset;
        std::size_t length;
        EntryKind kind;
    };
    std::string names;
    std::vector<Entry> entries;
    std::string_view Name(const Entry& e) const { return {names.data() + e.offset, e.length}; }
};

// A directory is one only as itself: a symbolic link to a directory is told apart, and a link
// to anything else, or to nothing, is a file like any other.
EntryKind KindOf(DIR* dir, const dirent& e) {
    unsigned char type = e.d_type;
    struct stat st {};
    if (type == DT_UNKNOWN) {
        if (::fstatat(::dirfd(dir), e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::File;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR)
        return EntryKind::Directory;
    if (type != DT_LNK)
        return EntryKind::File;
    return ::fstatat(::dirfd(dir), e.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)
               ? EntryKind::DirectoryLink
               : EntryKind::File;
}

// The whole listing without "." and "..": 0, or the errno of a listing that broke off
// half-way (which must not mark the rest missing).
int List(DIR* dir, Listing& listing) {
    while (true) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e)
            return errno;
        const std::string_view name = e->d_name;
        const EntryKind kind = KindOf(dir, *e);
        if (kind == EntryKind::Directory && (name == "." || name == ".."))
            continue;
        listing.entries.push_back({listing.names.size(), name.size(), kind});
        listing.names += name;
    }
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Name order (unsigned bytes, shorter prefix first). The first eight bytes, as one big-endian
// number, settle most comparisons without touching the names; names hold no zero bytes, so
// the zero padding of a short name keeps the prefix rule.
void SortByName(std::vector<std::string_view>& names) {
    std::vector<std::pair<std::uint64_t, std::string_view>> keyed;
    keyed.reserve(names.size());
    for (const std::string_view name : names) {
        std::uint64_t key = 0;
        for (size_t i = 0; i < 8; ++i) {
            key <<= 8;
            if (i < name.size())
                key |= static_cast<unsigned char>(name[i]);
        }
        keyed.emplace_back(key, name);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return NameLess(a.second, b.second);
    });
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = keyed[i].second;
}

}  // namespace

std::string DirectoryReader::NativeDirectory(const CatalogFolder& folder) {
    const std::optional<std::string> path = NativeFolderPath(folder);
    const std::string native =
        path ? ResolveNativePath(*path) : CatalogPathToNative(folder.GetFullPath());
    return native.empty() ? std::string(".") : native;
}

bool DirectoryReader::ReadOne(CatalogFolder& folder, Result& result, std::set<DirId>* visited) {
    const auto fail = [&](int error) {
        if (result.foldersRead == 0 && !result.listed)
            result.error = error;
        return false;
    };
    // A folder named "..", "a/b" or "" would list a directory that is not its own, perhaps
    // one outside the library: such a folder stands for no directory.
    std::vector<std::string> names;
    if (!NativeNamesBelowRoot(folder, names))
        return fail(EINVAL);
    // Where the links are decided: the directory is opened through real directories from the
    // library directory down, and a link found in its listing is no subfolder (List, KindOf).
    std::string dir;
    const int fd = OpenRealDirectory(Cp1251ToUtf8(m_catalog.name), names, dir);
    if (m_progress)
        m_progress(dir, result.foldersRead);
    if (fd < 0)
        return fail(errno);
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int error = errno;
        ::close(fd);
        return fail(error);
    }
    DirCloser closer(d);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    const DirId id{st.st_dev, st.st_ino};
    if (visited && !visited->insert(id).second)
        return false;
    Listing listing;
    if (const int error = List(d, listing); error != 0)
        return fail(error);
    ++result.foldersRead;

    for (auto& child : folder.children)
        child->SetMissing(true);
    for (auto& file : folder.files)
        file.SetMissing(true);

    // Keys 0..known-1 are the folder's files, the first of equal names winning as in a search
    // in list order; the keys after them are the new names of this listing, so a name that
    // repeats another in a different letter case adds nothing.
    const size_t known = folder.files.size();
    std::vector<std::string_view> newNames;
    auto keyName = [&](size_t key) -> std::string_view {
        return key < known ? std::string_view(folder.files[key].name) : newNames[key - known];
    };
    FoldedNameIndex index(known + listing.entries.size());
    for (size_t i = 0; i < known; ++i)
        index.FindOrInsert(folder.files[i].name, i, keyName);
    std::vector<bool> seen(known, false);
    std::vector<bool> skipped(listing.entries.size(), false);
    // The subdirectories are added together once the listing is through.
    std::vector<std::string_view> directoryNames;
    std::vector<size_t> directoryEntries;
    const size_t childrenBefore = folder.children.size();

    // The catalog spelling of the names that are not plain ASCII (those are their own); never
    // longer than the native one, so reserving that much keeps the views into it valid.
    std::string names1251;
    names1251.reserve(listing.names.size());
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const Listing::Entry& entry = listing.entries[i];
        const std::string_view native = listing.Name(entry);
        bool exact = true;
        std::string_view name = native;
        if (!IsAscii(native)) {
            const size_t start = names1251.size();
            names1251 += Utf8ToCp1251(native, &exact);
            name = std::string_view(names1251.data() + start, names1251.size() - start);
        }
        if (entry.kind == EntryKind::DirectoryLink || !exact ||
            name.find('\\') != std::string_view::npos) {
            skipped[i] = true;
        } else if (entry.kind == EntryKind::Directory) {
            directoryNames.push_back(name);
            directoryEntries.push_back(i);
        } else {
            const size_t key = index.FindOrInsert(name, known + newNames.size(), keyName);
            if (key == FoldedNameIndex::kNone) {
                newNames.push_back(name);
            } else if (key >= known || seen[key]) {
                skipped[i] = true;
            } else {
                seen[key] = true;
                folder.files[key].SetMissing(false);
            }
        }
    }

    const std::vector<CatalogFolder*> subfolders = folder.FindOrCreateChildren(directoryNames);
    std::unordered_set<const CatalogFolder*> seenFolders;
    for (size_t k = 0; k < subfolders.size(); ++k) {
        if (seenFolders.insert(subfolders[k]).second) {
            subfolders[k]->SetMissing(false);
        } else {
            skipped[directoryEntries[k]] = true;
        }
    }
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        if (skipped[i])
            result.skipped.push_back(dir + std::string(listing.Name(listing.entries[i])));
    }

    // Sorting the new names once and merging them in gives the order that sorting the list
    // after every new file would give.
    if (!newNames.empty()) {
        SortByName(newNames);
        const bool wasInOrder = std::is_sorted(
            folder.files.begin(), folder.files.end(),
            [](const CatalogFile& a, const CatalogFile& b) { return NameLess(a.name, b.name); });
        folder.files.reserve(known + newNames.size());
        for (const std::string_view name : newNames)
            folder.files.emplace_back(std::string(name));
        if (!wasInOrder) {
            SortFiles(folder.files);
        } else if (known > 0) {
            std::inplace_merge(folder.files.begin(),
                               folder.files.begin() + static_cast<std::ptrdiff_t>(known),
                               folder.files.end(), [](const CatalogFile& a, const CatalogFile& b) {
                                   return NameLess(a.name, b.name);
                               });
        }
    }
    result.addedFiles += newNames.size();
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
