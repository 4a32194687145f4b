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

#include "catalog/CatalogListing.h"
#include "catalog/NativeFolderPath.h"
#include "catalog/SafeFileWriter.h"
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

// Device and inode of a directory, as DirectoryReader keeps them.
using DirId = std::pair<unsigned long long, unsigned long long>;

// What OpenAndList gives for a directory that this run has read already.
constexpr int kAlreadyRead = -1;

// Opens the directory that `folder` stands for below the library directory `library` (UTF-8),
// as a real directory, and lists it; `dir` receives its native path. With `visited`, a
// directory already in it is not listed again, and one listed is added. 0 on success, else
// kAlreadyRead or the errno of the step that failed.
int OpenAndList(const std::string& library, const CatalogFolder& folder,
                const std::function<void(const std::string&)>& progress, std::set<DirId>* visited,
                std::string& dir, DirId& id, Listing& listing) {
    // A folder named "..", "a/b" or "" would list a directory that is not its own, perhaps
    // one outside the library: such a folder stands for no directory.
    std::vector<std::string> names;
    if (!NativeNamesBelowRoot(folder, names))
        return EINVAL;
    // Where the links are decided: the directory is opened through real directories from the
    // library directory down, and a link found in its listing is no subfolder (List, KindOf).
    const int fd = OpenRealDirectory(library, names, dir);
    progress(dir);
    if (fd < 0)
        return errno;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    DirCloser closer(d);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    id = DirId{st.st_dev, st.st_ino};
    if (visited && !visited->insert(id).second)
        return kAlreadyRead;
    return List(d, listing);
}

// What one listing means for its folder, entry by entry.
struct Matches {
    explicit Matches(const Listing& listing) : skipped(listing.entries.size(), false) {
        // Never longer than the native names, so the views into it stay valid.
        names1251.reserve(listing.names.size());
    }
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;

    std::string names1251;                     // catalog spellings of the names not in ASCII
    std::vector<std::string_view> newFiles;    // files the folder does not have yet
    std::vector<std::string_view> subfolders;  // every subdirectory, in listing order
    std::vector<std::size_t> subfolderEntries;
    std::vector<bool> skipped;
};

// Takes the listing's files into `folder`: a file it has already loses the missing mark, a new
// one goes into `newFiles` (a name that repeats another in a different letter case adds
// nothing); names the catalog cannot hold and links to directories are skipped, and the
// subdirectories are set aside for MatchSubfolders.
void MatchEntries(CatalogFolder& folder, const Listing& listing, Matches& matches) {
    // Keys 0..known-1 are the folder's files, the first of equal names winning as in a search
    // in list order; the keys after them are the new names of this listing.
    const std::size_t known = folder.files.size();
    const auto keyName = [&](std::size_t key) -> std::string_view {
        return key < known ? folder.files[key].Name() : matches.newFiles[key - known];
    };
    FoldedNameIndex index(known + listing.entries.size());
    for (std::size_t i = 0; i < known; ++i)
        index.FindOrInsert(folder.files[i].Name(), i, keyName);
    std::vector<bool> seen(known, false);

    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const Listing::Entry& entry = listing.entries[i];
        const std::string_view native = listing.Name(entry);
        bool exact = true;
        std::string_view name = native;
        if (!IsAscii(native)) {
            const std::size_t start = matches.names1251.size();
            matches.names1251 += Utf8ToCp1251(native, &exact);
            name = std::string_view(matches.names1251.data() + start,
                                    matches.names1251.size() - start);
        }
        if (entry.kind == EntryKind::DirectoryLink || !exact ||
            name.find('\\') != std::string_view::npos) {
            matches.skipped[i] = true;
        } else if (entry.kind == EntryKind::Directory) {
            matches.subfolders.push_back(name);
            matches.subfolderEntries.push_back(i);
        } else {
            const std::size_t key =
                index.FindOrInsert(name, known + matches.newFiles.size(), keyName);
            if (key == FoldedNameIndex::kNone) {
                matches.newFiles.push_back(name);
            } else if (key >= known || seen[key]) {
                matches.skipped[i] = true;
            } else {
                seen[key] = true;
                folder.files[key].SetMissing(false);
            }
        }
    }
}

// The subdirectories become subfolders, all at once; a name that repeats another in a
// different letter case is skipped.
void MatchSubfolders(CatalogFolder& folder, Matches& matches) {
    const std::vector<CatalogFolder*> subfolders = folder.FindOrCreateChildren(matches.subfolders);
    std::unordered_set<const CatalogFolder*> seen;
    for (std::size_t k = 0; k < subfolders.size(); ++k) {
        if (seen.insert(subfolders[k]).second) {
            subfolders[k]->SetMissing(false);
        } else {
            matches.skipped[matches.subfolderEntries[k]] = true;
        }
    }
}

// Sorting the new names once and merging them in gives the order that sorting the list after
// every new file would give.
void AddNewFiles(CatalogFolder& folder, std::vector<std::string_view>& names) {
    if (names.empty())
        return;
    const std::size_t known = folder.files.size();
    SortByName(names);
    const bool wasInOrder = std::is_sorted(folder.files.begin(), folder.files.end(), FileNameLess);
    folder.files.reserve(known + names.size());
    for (const std::string_view name : names)
        folder.AddFile(name);
    if (!wasInOrder) {
        SortFiles(folder.files);
    } else if (known > 0) {
        std::inplace_merge(folder.files.begin(),
                           folder.files.begin() + static_cast<std::ptrdiff_t>(known),
                           folder.files.end(), FileNameLess);
    }
}

// The last component of a native path and the directory before it ("." when there is none).
std::pair<std::string, std::string> SplitNativePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

void DirectoryReader::PassOverCatalogFiles(const std::string& catalogPath,
                                           const std::string& indexPath) {
    const auto [directory, catalogName] = SplitNativePath(catalogPath);
    struct stat st {};
    if (catalogName.empty() || ::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    PassedOver passed;
    passed.directory = DirId{st.st_dev, st.st_ino};
    for (const std::string& path :
         {catalogPath, ListingPath(catalogPath, ".txt"), ListingPath(catalogPath, ".rtf")}) {
        passed.names.push_back(SplitNativePath(path).second);
        passed.savedTargets.push_back(passed.names.back());
    }
    m_passedOver.push_back(std::move(passed));
    // The index is passed over where it lies (beside the catalog, as it is named now).
    const auto [indexDirectory, indexName] = SplitNativePath(indexPath);
    if (!indexName.empty() && ::stat(indexDirectory.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        m_passedOver.push_back({DirId{st.st_dev, st.st_ino}, {indexName}, {}});
}

bool DirectoryReader::PassesOver(const DirId& directory, std::string_view name) const {
    for (const PassedOver& p : m_passedOver) {
        if (p.directory != directory)
            continue;
        for (const std::string& n : p.names) {
            if (name == n)
                return true;
        }
        for (const std::string& target : p.savedTargets) {
            if (IsSaveTemporaryName(name, target))
                return true;
        }
    }
    return false;
}

std::string DirectoryReader::NativeDirectory(const CatalogFolder& folder) {
    const std::optional<std::string> path = NativeFolderPath(folder);
    const std::string native =
        path ? ResolveNativePath(*path) : CatalogPathToNative(folder.GetFullPath());
    return native.empty() ? std::string(".") : native;
}

bool DirectoryReader::ReadOne(CatalogFolder& folder, Result& result, std::set<DirId>* visited) {
    std::string dir;
    DirId id;
    Listing listing;
    const auto progress = [&](const std::string& directory) {
        if (m_progress)
            m_progress(directory, result.foldersRead);
    };
    if (const int error = OpenAndList(Cp1251ToUtf8(m_catalog.Name()), folder, progress, visited,
                                      dir, id, listing);
        error != 0) {
        // Only the first folder's failure is the read's; a directory already read is none.
        if (error != kAlreadyRead && result.foldersRead == 0 && !result.listed)
            result.error = error;
        return false;
    }
    ++result.foldersRead;
    if (!m_passedOver.empty()) {
        const auto passed = [&](const Listing::Entry& e) {
            return PassesOver(id, listing.Name(e));
        };
        listing.entries.erase(
            std::remove_if(listing.entries.begin(), listing.entries.end(), passed),
            listing.entries.end());
    }

    for (auto& child : folder.children)
        child->SetMissing(true);
    for (auto& file : folder.files)
        file.SetMissing(true);
    const std::size_t childrenBefore = folder.children.size();
    Matches matches(listing);
    MatchEntries(folder, listing, matches);
    MatchSubfolders(folder, matches);
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        if (matches.skipped[i])
            result.skipped.push_back(dir + std::string(listing.Name(listing.entries[i])));
    }
    AddNewFiles(folder, matches.newFiles);
    result.addedFiles += matches.newFiles.size();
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
