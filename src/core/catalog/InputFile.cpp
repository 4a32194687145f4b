#include "catalog/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "catalog/FileError.h"

namespace nemra {
namespace {

[[noreturn]] void RefuseType(const std::string& path, mode_t mode) {
    if (S_ISDIR(mode))
        throw FileError(path, EISDIR);
    throw FileError(path, FileError::Kind::NotRegularFile);
}

}  // namespace

InputFile::InputFile(std::string path) : m_path(std::move(path)) {
    Open(AT_FDCWD, 0);
}

InputFile::InputFile(int directory, std::string path) : m_path(std::move(path)) {
    Open(directory, O_NOFOLLOW);
}

void InputFile::Open(int directory, int noFollow) {
    // Looking first means a device is never opened at all (opening some has effects of its
    // own); the descriptor is checked again, since the name may change in between.
    struct stat st {};
    if (::fstatat(directory, m_path.c_str(), &st, noFollow ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        throw FileError(m_path, errno);
    if (!S_ISREG(st.st_mode))
        RefuseType(m_path, st.st_mode);
    // O_NONBLOCK: a FIFO put in the file's place cannot make the open wait for a writer.
    m_fd = ::openat(directory, m_path.c_str(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow);
    if (m_fd < 0)
        throw FileError(m_path, errno);
    if (::fstat(m_fd, &st) != 0) {
        const int error = errno;
        ::close(m_fd);
        throw FileError(m_path, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        RefuseType(m_path, st.st_mode);
    }
    // Reading a regular file does not block anyway; clear the flag so that no file system
    // answers EAGAIN.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    m_size = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() {
    ::close(m_fd);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileError(m_path, errno);
    }
}

void InputFile::Rewind() {
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        throw FileError(m_path, errno);
}

}  // namespace nemra
