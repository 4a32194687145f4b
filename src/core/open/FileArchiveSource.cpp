/*
 * Serves byte ranges of an open file from one buffer, refilled with pread when a request falls
 * outside it. Open resets the state and records the file's size, which bounds the later reads.
 * Read returns a pointer into that buffer, so the next call may overwrite or move the bytes.
 */
#include "open/FileArchiveSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "open/RarError.h"

namespace nemra {
namespace {

// Small reads (headers one after the other) are served from one read of this size.
constexpr std::size_t kReadAhead = 64 * 1024;

}  // namespace

FileArchiveSource::~FileArchiveSource() {
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileArchiveSource::Open(const std::string& path) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
    m_bufferFill = 0;
    m_readFailed = false;
    m_openError = 0;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        m_openError = errno;
        return kRarOpenFailed;
    }
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode) || st.st_size < 0) {
        // When fstat succeeds but the kind of file is wrong, errno says nothing useful, hence
        // ENODEV.
        m_openError = stated ? ENODEV : errno;
        ::close(fd);
        return kRarOpenFailed;
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
    return kRarSuccess;
}

const unsigned char* FileArchiveSource::Read(std::uint64_t offset, std::size_t size) {
    // Subtracting after the offset check cannot wrap: with 100 bytes, offset 90 allows a size of
    // 10 but not 11.
    if (m_fd < 0 || offset > m_size || size > m_size - offset)
        return nullptr;
    if (offset >= m_bufferOffset && offset - m_bufferOffset <= m_bufferFill &&
        size <= m_bufferFill - (offset - m_bufferOffset)) {
        return m_buffer.data() + (offset - m_bufferOffset);
    }
    // In a file of 100000 bytes, asking for 10 at offset 90000 reads the remaining 10000.
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max(size, kReadAhead), m_size - offset));
    if (m_buffer.size() < want)
        m_buffer.resize(want);
    m_bufferOffset = offset;
    m_bufferFill = 0;
    while (m_bufferFill < want) {
        const ssize_t n = ::pread(m_fd, m_buffer.data() + m_bufferFill, want - m_bufferFill,
                                  static_cast<off_t>(offset + m_bufferFill));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_readFailed = true;
        if (n <= 0)
            break;
        m_bufferFill += static_cast<std::size_t>(n);
    }
    // A short fill still succeeds when it covers the bytes asked for.
    return m_bufferFill >= size ? m_buffer.data() : nullptr;
}

}  // namespace nemra
