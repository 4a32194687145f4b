#pragma once

#include <string>
#include <vector>

#include "open/ArchiveSource.h"

namespace nemra {

// An archive file read by offset. Only a regular file is accepted, and opening never waits:
// a FIFO, a device or a directory is refused at once. What is held is one buffer, as large as
// the largest piece asked for, never the file. A file that shrinks while it is read simply
// ends early.
class FileArchiveSource : public ArchiveSource {
public:
    FileArchiveSource() = default;
    ~FileArchiveSource() override;
    FileArchiveSource(const FileArchiveSource&) = delete;
    FileArchiveSource& operator=(const FileArchiveSource&) = delete;

    // 0, or kRarOpenFailed when the file cannot be opened or is not a regular file.
    int Open(const std::string& path);
    // Why the last Open failed: the system's error number, ENODEV for a file that is not a
    // regular one; 0 after a successful Open.
    int OpenError() const { return m_openError; }

    // The open file, for the decoders; -1 before Open.
    int Descriptor() const { return m_fd; }

    // The size the file had when it was opened.
    std::uint64_t Size() const override { return m_size; }
    const unsigned char* Read(std::uint64_t offset, std::size_t size) override;

    // Whether a read failed for another reason than the end of the file (a damaged disc).
    bool ReadFailed() const { return m_readFailed; }

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::vector<unsigned char> m_buffer;
    std::uint64_t m_bufferOffset = 0;
    std::size_t m_bufferFill = 0;
    bool m_readFailed = false;
    int m_openError = 0;
};

}  // namespace nemra
