#include "open/TempDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

namespace nemra {
namespace {

constexpr std::string_view kPrefix = "nemra-";  // then the six characters mkdtemp picks
constexpr const char* kKeptMarker = ".nemra-kept";
// How deep RemoveStale goes into a leftover: a directory open per level, and what unpacking
// makes is shallow.
constexpr int kMaxRemoveDepth = 128;

std::string WithoutSlash(const std::string& path) {
    return path.substr(0, path.size() - 1);
}

bool IsOurName(std::string_view name) {
    if (name.size() != kPrefix.size() + 6 || name.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    for (const char c : name.substr(kPrefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// The names in the directory `fd` (not "." and ".."), read before anything is removed.
std::vector<std::string> Names(int fd) {
    std::vector<std::string> names;
    const int listingFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (listingFd < 0)
        return names;
    DIR* listing = ::fdopendir(listingFd);
    if (!listing) {
        ::close(listingFd);
        return names;
    }
    ::rewinddir(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

// Removes everything in the directory `fd`, relative to it, never through a link.
void RemoveContents(int fd, int depth) {
    for (const std::string& name : Names(fd)) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (depth >= kMaxRemoveDepth)
                continue;
            const int sub =
                ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
                continue;
            RemoveContents(sub, depth + 1);
            ::close(sub);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(fd, name.c_str(), 0);
        }
    }
}

// Once per process and base directory, before the first directory is made there.
void RemoveStaleOnce(const std::string& base) {
    static std::mutex mutex;
    static std::set<std::string> done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!done.insert(base).second)
            return;
    }
    TempDirectory::RemoveStale(base);
}

}  // namespace

TempDirectory::~TempDirectory() {
    if (m_fd < 0)
        return;
    for (const std::string& file : m_files)
        ::unlinkat(m_fd, file.c_str(), 0);
    // Later directories lie below earlier ones or beside them, never above: the last made
    // goes first, and along each path the deepest first.
    for (auto it = m_directories.rbegin(); it != m_directories.rend(); ++it) {
        std::string path = it->path;
        for (std::size_t i = 0; i < it->count && !path.empty(); ++i) {
            ::unlinkat(m_fd, path.c_str(), AT_REMOVEDIR);
            const std::size_t slash = path.rfind('/');
            path.resize(slash == std::string::npos ? 0 : slash);
        }
    }
    if (InPlace())
        ::rmdir(WithoutSlash(m_path).c_str());
    ::close(m_fd);
}

std::string TempDirectory::BaseDirectory() {
    std::string base;
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            base = value;
            break;
        }
    }
    if (base.empty())
        base = "/tmp";
    if (base.back() != '/')
        base += '/';
    return base;
}

bool TempDirectory::Make() {
    if (m_fd >= 0)
        return true;
    const std::string base = BaseDirectory();
    RemoveStaleOnce(base);
    std::string pattern = base + std::string(kPrefix) + "XXXXXX";
    // mkdtemp creates the directory with mode 0700 and a name no one else can predict; until
    // it is held open, others with the right to rename in TEMP may swap it.
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Held as long as the descriptor: tells RemoveStale of other runs that the directory is in
    // use. Where the file system has no locks, RemoveStale cannot take the lock either.
    if (fd >= 0)
        ::flock(fd, LOCK_EX | LOCK_NB);
    struct stat held {
    }, named{};
    const bool same = fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(pattern.c_str(), &named) == 0 &&
                      held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    if (!same || held.st_uid != ::geteuid() || (held.st_mode & 07777) != 0700) {
        if (same)
            ::rmdir(pattern.c_str());  // ours, but not as it must be
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = pattern + '/';
    m_device = held.st_dev;
    m_inode = held.st_ino;
    return true;
}

bool TempDirectory::InPlace() const {
    struct stat st {};
    return m_fd >= 0 && ::lstat(WithoutSlash(m_path).c_str(), &st) == 0 && st.st_dev == m_device &&
           st.st_ino == m_inode;
}

void TempDirectory::AddFile(std::string path) {
    m_files.push_back(std::move(path));
}

void TempDirectory::AddDirectories(std::string path, std::size_t count) {
    if (count > 0)
        m_directories.push_back({std::move(path), count});
}

void TempDirectory::Keep() {
    m_files.clear();
    m_directories.clear();
    m_path.clear();
    if (m_fd >= 0) {
        const int marker =
            ::openat(m_fd, kKeptMarker, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (marker >= 0)
            ::close(marker);
        ::close(m_fd);
    }
    m_fd = -1;
}

std::size_t TempDirectory::RemoveStale(const std::string& base, std::chrono::seconds minimumAge) {
    DIR* listing = ::opendir(base.c_str());
    if (!listing)
        return 0;
    const int baseFd = ::dirfd(listing);
    const std::time_t now = std::time(nullptr);
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsOurName(entry->d_name))
            continue;
        // Looked at before it is opened, and opened as what was looked at.
        struct stat named {};
        if (::fstatat(baseFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(named.st_mode) || named.st_uid != ::geteuid() ||
            (named.st_mode & 07777) != 0700 || named.st_ctim.tv_sec > now - minimumAge.count()) {
            continue;
        }
        const int fd =
            ::openat(baseFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat kept {};
        if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(fd, kKeptMarker, &kept, AT_SYMLINK_NOFOLLOW) != 0) {
            RemoveContents(fd, 0);
            if (::unlinkat(baseFd, entry->d_name, AT_REMOVEDIR) == 0)
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

}  // namespace nemra
