#include "open/TempDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace nemra {
namespace {

std::string WithoutSlash(const std::string& path) {
    return path.substr(0, path.size() - 1);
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
    std::string pattern = BaseDirectory() + "nemra-XXXXXX";
    // mkdtemp creates the directory with mode 0700 and a name no one else can predict; until
    // it is held open, others with the right to rename in TEMP may swap it.
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace nemra
