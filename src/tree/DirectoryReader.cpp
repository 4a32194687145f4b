#include "tree/DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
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

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The case folding of every byte, as a table the hashing loop can index directly.
const std::array<unsigned char, 256>& FoldTable() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t{};
        for (size_t b = 0; b < t.size(); ++b)
            t[b] = LowerCp1251(static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

// Keys (small numbers) by name ignoring letter case, with open addressing: a listing of many
// files needs no allocation per name, and the stored hash spares most name comparisons. The
// caller maps a key back to its name. Slots are small, so that a table for a directory of
// 100 000 files stays within the caches.
class FoldedNameIndex {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    explicit FoldedNameIndex(size_t capacity) : m_fold(FoldTable()) {
        size_t size = 16;
        while (size < capacity * 2)
            size *= 2;
        m_slots.assign(size, Slot{0, kEmpty});
    }

    // The key of `name`; when there is none, `key` is entered for it and kNone returned.
    template <typename KeyName>
    size_t FindOrInsert(std::string_view name, size_t key, const KeyName& keyName) {
        const std::uint32_t hash = Hash(name);
        for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            Slot& slot = m_slots[i];
            if (slot.key == kEmpty) {
                slot = Slot{hash, static_cast<std::uint32_t>(key)};
                return kNone;
            }
            if (slot.hash == hash && EqualsNoCase(keyName(slot.key), name))
                return slot.key;
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    struct Slot {
        std::uint32_t hash;
        std::uint32_t key;
    };

    size_t Mask() const { return m_slots.size() - 1; }
    std::uint32_t Hash(std::string_view name) const {
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the folded bytes
        for (const char c : name) {
            h ^= m_fold[static_cast<unsigned char>(c)];
            h *= 1099511628211ull;
        }
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    const std::array<unsigned char, 256>& m_fold;
    std::vector<Slot> m_slots;
};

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
    const std::string native = ResolveNativePath(CatalogPathToNative(folder.GetFullPath()));
    return native.empty() ? std::string(".") : native;
}

bool DirectoryReader::List(const std::string& dir, Listing& listing, DirId& id, int& error) {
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
        listing.entries.push_back({listing.names.size(), name.size(), isDirectory});
        listing.names += name;
    }
}

bool DirectoryReader::ReadOne(CatalogFolder& folder, Result& result, std::set<DirId>* visited) {
    const std::string dir = NativeDirectory(folder);
    if (m_progress)
        m_progress(dir, result.foldersRead);
    Listing listing;
    DirId id{};
    int error = 0;
    if (!List(dir, listing, id, error)) {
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
    auto skip = [&](std::string_view name) {
        result.skipped.push_back(prefix + std::string(name));
    };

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
    std::unordered_set<const CatalogFolder*> seenFolders;
    const std::string fullPath = folder.GetFullPath();
    const size_t childrenBefore = folder.children.size();

    // The catalog spelling of the names that are not plain ASCII (those are their own); never
    // longer than the native one, so reserving that much keeps the views into it valid.
    std::string names1251;
    names1251.reserve(listing.names.size());
    for (const Listing::Entry& entry : listing.entries) {
        const std::string_view native = listing.Name(entry);
        bool exact = true;
        std::string_view name = native;
        if (!IsAscii(native)) {
            const size_t start = names1251.size();
            names1251 += Utf8ToCp1251(native, &exact);
            name = std::string_view(names1251.data() + start, names1251.size() - start);
        }
        if (!exact || name.find('\\') != std::string_view::npos) {
            skip(native);
            continue;
        }
        if (entry.isDirectory) {
            CatalogFolder* sub = m_catalog.FindOrCreateFolder(fullPath + std::string(name));
            if (!seenFolders.insert(sub).second) {
                skip(native);
                continue;
            }
            sub->SetMissing(false);
            continue;
        }
        const size_t key = index.FindOrInsert(name, known + newNames.size(), keyName);
        if (key == FoldedNameIndex::kNone) {
            newNames.push_back(name);
        } else if (key >= known || seen[key]) {
            skip(native);
        } else {
            seen[key] = true;
            folder.files[key].SetMissing(false);
        }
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
