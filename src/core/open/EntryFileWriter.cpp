/*
 * Writes one entry at a time through descriptors: Begin walks down to the parent directory and
 * opens a temporary file there, Write appends data and extends a running CRC, and Commit renames
 * the file to its final name. The directory descriptor stays open from Begin to Commit, so
 * creating, renaming and removing the file all act on the same directory. A file that is not
 * committed is deleted by Abort, which the destructor also calls.
 */
#include "open/EntryFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include "open/RarError.h"

namespace nemra {

EntryFileWriter::~EntryFileWriter() {
    Abort();
}

int EntryFileWriter::OpenDirectories(int root, const std::vector<std::string>& components,
                                     std::size_t count, std::size_t& created, int& fd) {
    created = 0;
    // The loop closes the descriptor of each level it leaves, so it starts on a duplicate and the
    // caller's `root` stays open.
    fd = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return kRarCreateFailed;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = components[i];
        // The system calls would resolve "/" and ".." themselves, so just a single plain name may
        // reach them.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
            ::close(fd);
            fd = -1;
            return kRarCreateFailed;
        }
        if (::mkdirat(fd, name.c_str(), 0700) == 0) {
            // With "a" present and "a/b/c" asked for, `created` ends as 2.
            ++created;
        } else if (errno != EEXIST) {
            ::close(fd);
            fd = -1;
            return kRarCreateFailed;
        }
        // An existing link or file in the way is refused, never followed.
        const int next =
            ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd < 0)
            return kRarCreateFailed;
    }
    return kRarSuccess;
}

int EntryFileWriter::MakeDirectories(int root, const std::vector<std::string>& components,
                                     std::size_t& created) {
    int fd = -1;
    const int result = OpenDirectories(root, components, components.size(), created, fd);
    if (fd >= 0)
        ::close(fd);
    return result;
}

int EntryFileWriter::Begin(int root, const std::vector<std::string>& components,
                           std::size_t& created) {
    // An unfinished earlier file goes first, because its descriptors are overwritten below.
    Abort();
    created = 0;
    if (components.empty())
        return kRarCreateFailed;
    const std::string& name = components.back();
    if (name == "." || name == ".." || name.find('/') != std::string::npos) {
        return kRarCreateFailed;
    }
    const int result = OpenDirectories(root, components, components.size() - 1, created, m_dirFd);
    if (result != kRarSuccess)
        return result;
    // O_EXCL refuses a name that exists, so a leftover temporary file is stepped over by trying
    // the next number; another error ends the search at once.
    for (unsigned attempt = 0; attempt < 1000; ++attempt) {
        m_tempName = ".nemra-unpack-" + std::to_string(attempt);
        m_fileFd = ::openat(m_dirFd, m_tempName.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fileFd >= 0 || errno != EEXIST)
            break;
    }
    if (m_fileFd < 0) {
        m_tempName.clear();
        ::close(m_dirFd);
        m_dirFd = -1;
        return kRarCreateFailed;
    }
    m_finalName = name;
    m_crc = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    return kRarSuccess;
}

int EntryFileWriter::Write(const void* data, std::size_t size) {
    if (m_fileFd < 0)
        return kRarWriteError;
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(m_fileFd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return kRarWriteError;
        }
        // write may take fewer bytes than offered: the CRC covers just the `n` accepted, and the
        // rest goes into the next round.
        m_crc = static_cast<std::uint32_t>(crc32(m_crc, p, static_cast<uInt>(n)));
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return kRarSuccess;
}

int EntryFileWriter::Commit(bool check, std::uint32_t expected) {
    if (m_fileFd < 0)
        return kRarWriteError;
    // close can still report a failed write, so its result is checked before the rename.
    const int closed = ::close(m_fileFd);
    m_fileFd = -1;
    if (closed != 0) {
        Abort();
        return kRarWriteError;
    }
    if (check && m_crc != expected) {
        Abort();
        return kRarBadData;
    }
    // The name may already be taken by an earlier unpacking of the same archive: replacing it
    // replaces the entry itself, so a link there is never written through.
    if (::renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_finalName.c_str()) != 0) {
        Abort();
        return kRarCreateFailed;
    }
    m_tempName.clear();
    ::close(m_dirFd);
    m_dirFd = -1;
    return kRarSuccess;
}

void EntryFileWriter::Abort() {
    if (m_fileFd >= 0) {
        ::close(m_fileFd);
        m_fileFd = -1;
    }
    if (m_dirFd >= 0) {
        // Commit closes the file before it calls Abort, so the name, not the file descriptor,
        // tells whether a file is left to remove.
        if (!m_tempName.empty())
            ::unlinkat(m_dirFd, m_tempName.c_str(), 0);
        ::close(m_dirFd);
        m_dirFd = -1;
    }
    m_tempName.clear();
}

}  // namespace nemra
