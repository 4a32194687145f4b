#include "catalog/SafeFileWriter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>

#include "catalog/FileError.h"
#include "catalog/FileIo.h"

namespace nemra {
namespace {

constexpr std::size_t kLabelLimit = 64;  // bytes of the target's name in a temporary's name
constexpr std::string_view kTemporaryMark = ".nemra-save-";
constexpr int kMaxLinkHops = 40;  // as the kernel follows at most 40 links in one lookup

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The file a save of `path` replaces: `path` with the links of its last component followed.
struct SaveTarget {
    std::string path;
    bool exists = false;
    mode_t mode = 0;
};

SaveTarget ResolveTarget(const std::string& path) {
    SaveTarget target{path};
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(target.path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return target;  // a new file, also where a dangling link points
            throw FileError(path, errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode))
                throw FileError(path, EISDIR);
            // Renaming over a FIFO or a device would replace it, not write to it.
            if (!S_ISREG(st.st_mode))
                throw FileError(path, FileError::Kind::NotRegularFile);
            target.exists = true;
            target.mode = st.st_mode;
            return target;
        }
        if (hops == kMaxLinkHops)
            throw FileError(path, ELOOP);
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(target.path.c_str(), buf, sizeof buf);
        if (n < 0)
            throw FileError(path, errno);
        if (static_cast<size_t>(n) == sizeof buf)
            throw FileError(path, ENAMETOOLONG);
        std::string next(buf, static_cast<size_t>(n));
        // A relative link is read from the directory that holds it.
        if (next.empty() || next[0] != '/')
            next = Join(DirectoryOf(target.path), next);
        target.path = std::move(next);
    }
}

// FNV-1a: a stable hash, so that every run names the temporaries of one target alike.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// What every temporary of a target's saves starts with; the pid and the sequence follow.
std::string TemporaryPrefix(std::string_view targetName) {
    size_t cut = std::min(targetName.size(), kLabelLimit);
    // Never end the label inside a UTF-8 sequence.
    while (cut > 0 && cut < targetName.size() &&
           (static_cast<unsigned char>(targetName[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex(16, '0');
    std::uint64_t hash = NameHash(targetName);
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<size_t>(i)] = digits[hash & 0xF];
    std::string prefix = ".";
    prefix += targetName.substr(0, cut);
    prefix += kTemporaryMark;
    prefix += hex;
    prefix += '-';
    return prefix;
}

// The pid in a temporary's name after its prefix ("PID-SEQUENCE"), or 0 when the rest is not
// of that form.
pid_t PidOfTemporary(std::string_view rest) {
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size())
        return 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return 0;
    }
    long pid = 0;
    for (size_t i = 0; i < dash; ++i)
        pid = pid * 10 + (rest[i] - '0');
    return static_cast<pid_t>(pid);
}

bool ProcessMayBeAlive(pid_t pid) {
    if (pid == ::getpid())
        return true;  // another save of this process
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Removes what earlier saves of `targetName` in `dir` left when they were killed. A live save
// is never touched: its pid is alive, and while it writes it holds a lock on its file (which
// also covers a writer in another pid namespace, or on another host over a network file
// system with working locks). Owned only by this user, and only our own pattern for this
// target. Best effort: a leftover that cannot be removed stays.
void RemoveStaleTemporaries(const std::string& dir, const std::string& targetName) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return;
    const int dirFd = ::dirfd(listing);
    const std::string prefix = TemporaryPrefix(targetName);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const pid_t pid = PidOfTemporary(name.substr(prefix.size()));
        if (pid <= 0 || ProcessMayBeAlive(pid))
            continue;
        // Looked at before it is opened: nothing but a regular file of ours is ever opened.
        struct stat named {};
        if (::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) {
            continue;
        }
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

}  // namespace
std::string SaveTemporaryName(std::string_view targetName, long pid, unsigned sequence) {
    return TemporaryPrefix(targetName) + std::to_string(pid) + "-" + std::to_string(sequence);
}

bool IsSaveTemporaryName(std::string_view name, std::string_view targetName) {
    const std::string prefix = TemporaryPrefix(targetName);
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           PidOfTemporary(name.substr(prefix.size())) > 0;
}

SafeFileWriter::SafeFileWriter(const std::string& path) : m_path(path) {
    const SaveTarget target = ResolveTarget(path);
    const std::string dir = DirectoryOf(target.path);
    const std::string name = BaseName(target.path);
    // First, so that the space a killed save held is free again for this one.
    RemoveStaleTemporaries(dir, name);

    static std::atomic<unsigned> sequence{0};
    std::string tempPath;
    for (int attempt = 0; m_fd < 0; ++attempt) {
        tempPath = Join(dir, SaveTemporaryName(name, ::getpid(), sequence++));
        m_fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 100))
            throw FileError(path, errno);
    }
    m_tempPath = std::move(tempPath);
    m_targetPath = target.path;
    // Held until the file is closed: tells a later save that this one is alive. Where the file
    // system has no locks, the pid alone keeps the file.
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (target.exists)
        ::fchmod(m_fd, target.mode & 07777);  // best effort: the content matters more
}

SafeFileWriter::~SafeFileWriter() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

void SafeFileWriter::Write(std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(m_path, errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void SafeFileWriter::Commit(Durability durability) {
    const bool flushed = durability == Durability::Flushed;
    if (flushed && ::fsync(m_fd) != 0)
        throw FileError(m_path, errno);
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        throw FileError(m_path, errno);
    if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        throw FileError(m_path, errno);
    m_tempPath.clear();
    if (!flushed)
        return;
    // Make the rename itself durable; the file is in place either way.
    const int dirFd = ::open(DirectoryOf(m_targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace nemra
