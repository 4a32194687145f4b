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
    if (fd_ >= 0)
        ::close(fd_);
}

int FileArchiveSource::Open(const std::string& path) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    bufferFill_ = 0;
    readFailed_ = false;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer that may never come.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return kRarOpenFailed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return kRarOpenFailed;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return kRarSuccess;
}

const unsigned char* FileArchiveSource::Read(std::uint64_t offset, std::size_t size) {
    if (fd_ < 0 || offset > size_ || size > size_ - offset)
        return nullptr;
    if (offset >= bufferOffset_ && offset - bufferOffset_ <= bufferFill_ &&
        size <= bufferFill_ - (offset - bufferOffset_)) {
        return buffer_.data() + (offset - bufferOffset_);
    }
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::max(size, kReadAhead), size_ - offset));
    if (buffer_.size() < want)
        buffer_.resize(want);
    bufferOffset_ = offset;
    bufferFill_ = 0;
    while (bufferFill_ < want) {
        const ssize_t n = ::pread(fd_, buffer_.data() + bufferFill_, want - bufferFill_,
                                  static_cast<off_t>(offset + bufferFill_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readFailed_ = true;
        if (n <= 0)
            break;
        bufferFill_ += static_cast<std::size_t>(n);
    }
    return bufferFill_ >= size ? buffer_.data() : nullptr;
}

}  // namespace nemra
