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
    if (fd_ < 0)
        return;
    for (const std::string& file : files_)
        ::unlinkat(fd_, file.c_str(), 0);
    // Later directories lie below earlier ones or beside them, never above: the last made
    // goes first, and along each path the deepest first.
    for (auto it = directories_.rbegin(); it != directories_.rend(); ++it) {
        std::string path = it->path;
        for (std::size_t i = 0; i < it->count && !path.empty(); ++i) {
            ::unlinkat(fd_, path.c_str(), AT_REMOVEDIR);
            const std::size_t slash = path.rfind('/');
            path.resize(slash == std::string::npos ? 0 : slash);
        }
    }
    if (InPlace())
        ::rmdir(WithoutSlash(path_).c_str());
    ::close(fd_);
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
    if (fd_ >= 0)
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
    fd_ = fd;
    path_ = pattern + '/';
    device_ = held.st_dev;
    inode_ = held.st_ino;
    return true;
}

bool TempDirectory::InPlace() const {
    struct stat st {};
    return fd_ >= 0 && ::lstat(WithoutSlash(path_).c_str(), &st) == 0 && st.st_dev == device_ &&
           st.st_ino == inode_;
}

void TempDirectory::AddFile(std::string path) {
    files_.push_back(std::move(path));
}

void TempDirectory::AddDirectories(std::string path, std::size_t count) {
    if (count > 0)
        directories_.push_back({std::move(path), count});
}

void TempDirectory::Keep() {
    files_.clear();
    directories_.clear();
    path_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace nemra
