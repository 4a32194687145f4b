/*
 * Reads whole files under a size limit and replaces files through a temporary one in the same
 * directory. A write runs in a fixed order: create, copy the mode, write, flush, close, rename,
 * then flush the directory. TempFile owns the descriptor and the temporary name throughout, so an
 * exception at any step before the rename cleans up both.
 */
#include "catalog/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <new>

#include "catalog/FileError.h"
#include "catalog/InputFile.h"

namespace nemra {
namespace {

// Closes the descriptor and removes the temporary file unless the write was committed.
class TempFile {
public:
    TempFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~TempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    // Returns 0 or the errno of a failed close.
    int Close() {
        const int r = ::close(m_fd);
        // Cleared even when close fails, so that the destructor cannot close a number that may by
        // then belong to another open file.
        m_fd = -1;
        return r == 0 ? 0 : errno;
    }
    // Called once the rename has succeeded: an empty path tells the destructor there is nothing to
    // remove.
    void Release() { m_path.clear(); }

private:
    int m_fd;
    std::string m_path;
};

}  // namespace

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ReadFileBytes(const std::string& path, std::size_t limit) {
    InputFile file(path);
    const auto tooLarge = [&] {
        return FileError(path, "too large (more than " + std::to_string(limit) + " bytes)");
    };
    if (file.Size() > limit)
        throw tooLarge();
    try {
        // Room for one byte more than the file had, so that a file that grew is noticed.
        std::string bytes(static_cast<std::size_t>(file.Size()) + 1, '\0');
        std::size_t filled = 0;
        while (true) {
            if (filled == bytes.size()) {
                if (filled > limit)
                    throw tooLarge();
                // Grows by half but never past limit + 1 bytes; that last byte is what reveals an
                // oversized file. With a limit of 100, a full 11-byte buffer becomes min(100, 16)
                // + 1 = 17.
                bytes.resize(std::min(limit, filled + filled / 2) + 1);
            }
            const std::size_t got = file.Read(bytes.data() + filled, bytes.size() - filled);
            if (got == 0)
                break;
            filled += got;
        }
        if (filled > limit)
            throw tooLarge();
        bytes.resize(filled);
        return bytes;
    } catch (const std::bad_alloc&) {
        throw FileError(path, ENOMEM);
    }
}

void WriteFileSafely(const std::string& path, std::string_view bytes) {
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string dir = DirectoryOf(path);
    static std::atomic<unsigned> counter{0};

    int fd = -1;
    std::string tempPath;
    for (int attempt = 0; fd < 0; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The temporary file sits in the target's own directory because rename cannot cross file
        // systems. The process id and counter keep concurrent writers apart.
        tempPath = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
                   base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                   "-" + std::to_string(stamp % 100000);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try, and each try draws a new counter value;
        // other errors end the loop at once.
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            throw FileError(path, errno);
    }
    TempFile temp(fd, tempPath);

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        ::fchmod(fd, st.st_mode & 07777);  // best effort: the content matters more
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // A write may take fewer bytes than asked, so the loop advances by what was accepted and
        // repeats a call interrupted by a signal.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (::fsync(fd) != 0)
        throw FileError(path, errno);
    if (const int e = temp.Close(); e != 0)
        throw FileError(path, e);
    if (::rename(temp.path().c_str(), path.c_str()) != 0)
        throw FileError(path, errno);
    temp.Release();

    // Make the rename itself durable; the file is in place either way.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace nemra
