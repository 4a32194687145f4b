#include "open/RarArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unarr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

#include "open/EntryFileWriter.h"
#include "open/EntryPath.h"
#include "open/FileArchiveSource.h"
#include "open/RarError.h"
#include "open/RarHeaderReader.h"
#include "open/StderrSilencer.h"

namespace nemra {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// Compression versions of the 1.5-4.x format that the decoder handles.
bool DecodableVersion(unsigned version) {
    return version == 20 || version == 26 || version == 29 || version == 36;
}

// Reads up to `size` bytes at `offset`; the count, 0 at the end, -1 when reading failed.
ssize_t ReadAt(int fd, unsigned char* out, std::size_t size, std::uint64_t offset) {
    while (true) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file of `directory` that no one else can reach: unnamed where the file system allows it,
// else removed from the directory as soon as it is made. -1 when it cannot be made.
int AnonymousFile(int directory) {
    int fd = ::openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    for (unsigned attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
        const std::string name = ".nemra-archive-" + std::to_string(attempt);
        fd = ::openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd >= 0)
            ::unlinkat(directory, name.c_str(), 0);
        else if (errno != EEXIST)
            break;
    }
    return fd;
}

// The bytes of the archive file from `begin` on, fed to libarchive a piece at a time.
struct Rar5Input {
    int fd = -1;
    std::uint64_t begin = 0;
    std::uint64_t size = 0;  // from `begin`
    std::uint64_t pos = 0;   // from `begin`
    std::vector<unsigned char> buffer = std::vector<unsigned char>(64 * 1024);

    static la_ssize_t Read(struct archive* a, void* data, const void** out) {
        Rar5Input& in = *static_cast<Rar5Input*>(data);
        *out = in.buffer.data();
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(in.buffer.size(), in.size - in.pos));
        if (want == 0)
            return 0;
        const ssize_t n = ReadAt(in.fd, in.buffer.data(), want, in.begin + in.pos);
        if (n < 0) {
            archive_set_error(a, errno, "read error");
            return -1;
        }
        in.pos += static_cast<std::uint64_t>(n);
        return n;
    }

    static la_int64_t Skip(struct archive*, void* data, la_int64_t request) {
        Rar5Input& in = *static_cast<Rar5Input*>(data);
        if (request <= 0)
            return 0;
        const std::uint64_t step =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(request), in.size - in.pos);
        in.pos += step;
        return static_cast<la_int64_t>(step);
    }
};

}  // namespace

struct RarArchive::State {
    FileArchiveSource source;
    std::uint64_t base = 0;  // the marker
    std::optional<RarHeaderReader> reader;
    RarHeaderReader::Format format = RarHeaderReader::Format::Rar4;

    bool haveEntry = false;
    RarEntryHeader entry;

    // libunarr, for the 1.5-4.x format: opened with the first entry that has data; it lists
    // files only, and is moved forward to the header offset of the entry to unpack.
    int copy = -1;  // the archive from its marker on, when a stub stands before it
    std::uint64_t copied = 0;
    ar_stream* stream = nullptr;
    ar_archive* unarr = nullptr;
    bool unarrHasEntry = false;
    off64_t unarrOffset = 0;

    // libarchive, for RAR 5: one header per entry of ours, read together with it.
    Rar5Input rar5Input;
    struct archive* rar5 = nullptr;
    bool rar5Lost = false;

    ~State() {
        if (unarr) {
            StderrSilencer quiet;
            ar_close_archive(unarr);
        }
        if (stream)
            ar_close(stream);
        if (copy >= 0)
            ::close(copy);
        if (rar5)
            archive_read_free(rar5);
    }

    // Opens libunarr on the archive, or on its copy when there is one.
    int OpenRar4Decoder() {
        // The library opens files by name only; this name is the open file itself.
        const std::string self =
            "/proc/self/fd/" + std::to_string(copy >= 0 ? copy : source.Descriptor());
        StderrSilencer quiet;
        stream = ar_open_file(self.c_str());
        if (!stream)
            return kRarOpenFailed;
        unarr = ar_open_rar_archive(stream);
        return unarr ? kRarSuccess : kRarBadArchive;
    }

    // libunarr reads an archive only from the start of a file: one behind a stub is copied,
    // from its marker on, into an unnamed file of `scratch`, as far as the entries to unpack
    // need. Extends the copy to the first `size` bytes from the marker.
    int CopyUpTo(int scratch, std::uint64_t size) {
        if (base == 0)
            return kRarSuccess;
        if (copy < 0)
            copy = AnonymousFile(scratch);
        if (copy < 0)
            return kRarCreateFailed;
        std::vector<unsigned char> buffer;
        while (copied < size) {
            if (buffer.empty())
                buffer.resize(kChunk);
            const auto want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - copied));
            const ssize_t n = ReadAt(source.Descriptor(), buffer.data(), want, base + copied);
            if (n < 0)
                return kRarReadError;
            if (n == 0)
                return kRarSuccess;  // the file shrank: the decoder finds the data cut off
            if (!WriteAll(copy, buffer.data(), static_cast<std::size_t>(n)))
                return kRarWriteError;
            copied += static_cast<std::uint64_t>(n);
        }
        return kRarSuccess;
    }
};

RarArchive::RarArchive() = default;
RarArchive::~RarArchive() {
    Close();
}

void RarArchive::Close() {
    m_state.reset();
}

int RarArchive::Open(const std::string& path) {
    Close();
    m_openError = 0;
    try {
        auto state = std::make_unique<State>();
        const int opened = state->source.Open(path);
        if (opened != kRarSuccess) {
            m_openError = state->source.OpenError();
            return opened;
        }
        if (!RarHeaderReader::FindArchive(state->source, state->base, state->format))
            return state->source.ReadFailed() ? kRarReadError : kRarBadArchive;
        state->reader.emplace(state->source, state->base, state->format);
        if (state->reader->HeadersEncrypted())
            return kRarUnknownFormat;
        if (state->format == RarHeaderReader::Format::Rar5) {
            Rar5Input& in = state->rar5Input;
            in.fd = state->source.Descriptor();
            in.begin = state->base;
            in.size = state->source.Size() - state->base;
            state->rar5 = archive_read_new();
            if (!state->rar5)
                return kRarNoMemory;
            if (archive_read_support_format_rar5(state->rar5) != ARCHIVE_OK ||
                archive_read_set_read_callback(state->rar5, Rar5Input::Read) != ARCHIVE_OK ||
                archive_read_set_skip_callback(state->rar5, Rar5Input::Skip) != ARCHIVE_OK ||
                archive_read_set_callback_data(state->rar5, &in) != ARCHIVE_OK ||
                archive_read_open1(state->rar5) != ARCHIVE_OK) {
                return kRarBadArchive;
            }
        }
        m_state = std::move(state);
        return kRarSuccess;
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
}

int RarArchive::ReadHeader(RarEntryHeader& entry) {
    if (!m_state)
        return kRarBadArchive;
    State& s = *m_state;
    s.haveEntry = false;
    try {
        const int result = s.reader->Next(s.entry);
        if (result != kRarSuccess)
            return result;
        if (s.format == RarHeaderReader::Format::Rar5 && !s.rar5Lost) {
            struct archive_entry* e = nullptr;
            const int r = archive_read_next_header(s.rar5, &e);
            // Our walk and the library must stand on the same entry; when they part, the
            // entries from here on cannot be unpacked.
            const auto type = e ? archive_entry_filetype(e) : 0;
            if ((r != ARCHIVE_OK && r != ARCHIVE_WARN) ||
                (!s.entry.directory && !s.entry.link &&
                 ((type != AE_IFREG && type != 0) ||
                  static_cast<std::uint64_t>(archive_entry_size(e)) != s.entry.unpackedSize))) {
                s.rar5Lost = true;
            }
        }
        s.haveEntry = true;
        entry = s.entry;
        return kRarSuccess;
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
}

int RarArchive::Skip() {
    if (!m_state || !m_state->haveEntry)
        return kRarUnknown;
    // Both libraries pass over data that is not read before the next entry.
    m_state->haveEntry = false;
    return kRarSuccess;
}

int RarArchive::Extract(int destination, std::size_t& created) {
    created = 0;
    if (!m_state || !m_state->haveEntry)
        return kRarUnknown;
    State& s = *m_state;
    s.haveEntry = false;
    const RarEntryHeader& entry = s.entry;
    if (entry.link || IsUnsafeEntryPath(entry.name))
        return kRarCreateFailed;
    try {
        const std::vector<std::string> parts = SplitEntryPath(entry.name);
        if (parts.empty())
            return kRarCreateFailed;
        if (entry.directory)
            return EntryFileWriter::MakeDirectories(destination, parts, created);
        if (entry.encrypted || entry.split)
            return kRarUnknownFormat;
        if (!entry.dataComplete)
            return kRarBadData;
        return ExtractData(destination, parts, created);
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
}

int RarArchive::ExtractData(int destination, const std::vector<std::string>& parts,
                            std::size_t& created) {
    State& s = *m_state;
    const RarEntryHeader& entry = s.entry;
    if (s.format == RarHeaderReader::Format::Rar4) {
        if (!entry.stored && !DecodableVersion(entry.version))
            return kRarUnknownFormat;
        const int copied =
            s.CopyUpTo(destination, entry.headerOffset + entry.headerSize + entry.packedSize);
        if (copied != kRarSuccess)
            return copied;
        if (!s.unarr) {
            const int opened = s.OpenRar4Decoder();
            if (opened != kRarSuccess)
                return opened;
        }
        StderrSilencer quiet;
        const auto target = static_cast<off64_t>(entry.headerOffset);
        while (!s.unarrHasEntry || s.unarrOffset < target) {
            s.unarrHasEntry = ar_parse_entry(s.unarr);
            if (!s.unarrHasEntry)
                return kRarBadData;
            s.unarrOffset = ar_entry_get_offset(s.unarr);
        }
        if (s.unarrOffset != target || ar_entry_get_size(s.unarr) != entry.unpackedSize) {
            return kRarBadData;
        }
    } else if (s.rar5Lost) {
        return kRarBadData;
    }

    EntryFileWriter writer;
    int result = writer.Begin(destination, parts, created);
    if (result != kRarSuccess)
        return result;
    std::vector<unsigned char> buffer(kChunk);
    if (s.format == RarHeaderReader::Format::Rar4) {
        StderrSilencer quiet;
        std::uint64_t left = entry.unpackedSize;
        while (left > 0) {
            const std::size_t n = left < kChunk ? static_cast<std::size_t>(left) : kChunk;
            if (!ar_entry_uncompress(s.unarr, buffer.data(), n))
                return kRarBadData;
            result = writer.Write(buffer.data(), n);
            if (result != kRarSuccess)
                return result;
            left -= n;
        }
    } else {
        std::uint64_t total = 0;
        while (true) {
            const la_ssize_t n = archive_read_data(s.rar5, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                s.rar5Lost = true;
                return archive_errno(s.rar5) == ENOMEM ? kRarNoMemory : kRarBadData;
            }
            result = writer.Write(buffer.data(), static_cast<std::size_t>(n));
            if (result != kRarSuccess)
                return result;
            total += static_cast<std::uint64_t>(n);
        }
        if (total != entry.unpackedSize)
            return kRarBadData;
    }
    return writer.Commit(entry.hasCrc, entry.crc);
}

}  // namespace nemra
