/*
 * Loads a whole archive into memory and unpacks its entries one at a time. RarHeaderReader lists
 * the entries, while libunarr (1.5-4.x) or libarchive (RAR 5) decodes the data, so two walks over
 * the same bytes have to be kept in step. After Open, each ReadHeader may be followed by one
 * Extract or Skip. Names, links and flags are judged from our own header reader, and the libraries
 * supply nothing but file contents.
 */
#include "open/RarArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unarr.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>

#include "open/EntryFileWriter.h"
#include "open/EntryPath.h"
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

int ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kRarOpenFailed;
    struct stat st {};
    // Directories, pipes and devices are refused here, before the size is used or anything is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kRarOpenFailed;
    }
    bytes.clear();
    // The size is only a reservation. The loop reads to the end of the file, so a length that
    // changes meanwhile does no harm.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    unsigned char buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return kRarReadError;
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return kRarSuccess;
}

}  // namespace

// Everything that belongs to one open archive. The reader and both libraries work directly on
// `bytes`, which therefore must not change or go away while they exist. The destructor's body
// closes the libraries before the members are destroyed.
struct RarArchive::State {
    std::vector<unsigned char> bytes;
    const unsigned char* base = nullptr;  // the marker
    std::size_t size = 0;
    std::optional<RarHeaderReader> reader;
    RarHeaderReader::Format format = RarHeaderReader::Format::Rar4;

    bool haveEntry = false;
    RarEntryHeader entry;

    // libunarr, for the 1.5-4.x format: it lists files only, and is moved forward to the
    // header offset of the entry to unpack.
    ar_stream* stream = nullptr;
    ar_archive* unarr = nullptr;
    bool unarrHasEntry = false;
    // Header offset of the entry libunarr stands on, counted from `base` like RarEntryHeader's
    // headerOffset.
    off64_t unarrOffset = 0;

    // libarchive, for RAR 5: one header per entry of ours, read together with it.
    struct archive* rar5 = nullptr;
    // Once set it stays set: later entries are still listed, but extracting a file from them gives
    // kRarBadData.
    bool rar5Lost = false;

    ~State() {
        // The archive reads through the stream, so it has to be closed first.
        if (unarr) {
            StderrSilencer quiet;
            ar_close_archive(unarr);
        }
        if (stream)
            ar_close(stream);
        if (rar5)
            archive_read_free(rar5);
    }
};

RarArchive::RarArchive() = default;
RarArchive::~RarArchive() {
    Close();
}

void RarArchive::Close() {
    state_.reset();
}

int RarArchive::Open(const std::string& path) {
    Close();
    try {
        // Built aside and moved into state_ only on success. On an early return its destructor
        // frees what was opened so far, and the object stays closed.
        auto state = std::make_unique<State>();
        const int read = ReadWholeFile(path, state->bytes);
        if (read != kRarSuccess)
            return read;
        std::size_t offset = 0;
        if (!RarHeaderReader::FindArchive(state->bytes.data(), state->bytes.size(), offset,
                                          state->format)) {
            return kRarBadArchive;
        }
        // The archive may start behind other data. With the marker at 1000 in a file of 5000
        // bytes, `base` points there and `size` is 4000.
        state->base = state->bytes.data() + offset;
        state->size = state->bytes.size() - offset;
        state->reader.emplace(state->base, state->size, state->format);
        if (state->reader->HeadersEncrypted())
            return kRarUnknownFormat;
        if (state->format == RarHeaderReader::Format::Rar4) {
            StderrSilencer quiet;
            state->stream = ar_open_memory(state->base, state->size);
            if (!state->stream)
                return kRarNoMemory;
            state->unarr = ar_open_rar_archive(state->stream);
            if (!state->unarr)
                return kRarBadArchive;
        } else {
            state->rar5 = archive_read_new();
            if (!state->rar5)
                return kRarNoMemory;
            if (archive_read_support_format_rar5(state->rar5) != ARCHIVE_OK ||
                archive_read_open_memory(state->rar5, state->base, state->size) != ARCHIVE_OK) {
                return kRarBadArchive;
            }
        }
        state_ = std::move(state);
        return kRarSuccess;
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
}

int RarArchive::ReadHeader(RarEntryHeader& entry) {
    if (!state_)
        return kRarBadArchive;
    State& s = *state_;
    // Cleared first, so that after a failed read there is no entry to extract.
    s.haveEntry = false;
    try {
        const int result = s.reader->Next(s.entry);
        if (result != kRarSuccess)
            return result;
        // libarchive has to move once for every entry we list, directories and skipped ones
        // included, or the two walks would drift apart.
        if (s.format == RarHeaderReader::Format::Rar5 && !s.rar5Lost) {
            struct archive_entry* e = nullptr;
            const int r = archive_read_next_header(s.rar5, &e);
            // Our walk and the library must stand on the same entry; when they part, the
            // entries from here on cannot be unpacked.
            const auto type = e ? archive_entry_filetype(e) : 0;
            // The result is tested first, so the entry's size is asked for only after a header was
            // read. Directories and links are not compared, as their data is not unpacked.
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
    if (!state_ || !state_->haveEntry)
        return kRarUnknown;
    // Both libraries pass over data that is not read before the next entry.
    state_->haveEntry = false;
    return kRarSuccess;
}

int RarArchive::Extract(const std::string& destinationDir,
                        std::vector<std::string>* createdDirectories) {
    if (!state_ || !state_->haveEntry)
        return kRarUnknown;
    State& s = *state_;
    // An entry can be extracted once; a second call without a new ReadHeader gives kRarUnknown.
    s.haveEntry = false;
    const RarEntryHeader& entry = s.entry;
    if (entry.link || IsUnsafeEntryPath(entry.name))
        return kRarCreateFailed;
    try {
        const std::vector<std::string> parts = SplitEntryPath(entry.name);
        if (parts.empty())
            return kRarCreateFailed;
        // A directory has no contents to decode, so the encryption and completeness tests below do
        // not concern it.
        if (entry.directory) {
            return EntryFileWriter::MakeDirectories(destinationDir, parts, createdDirectories);
        }
        if (entry.encrypted || entry.split)
            return kRarUnknownFormat;
        if (!entry.dataComplete)
            return kRarBadData;
        return ExtractData(destinationDir, parts, createdDirectories);
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
}

int RarArchive::ExtractData(const std::string& destinationDir,
                            const std::vector<std::string>& parts,
                            std::vector<std::string>* createdDirectories) {
    State& s = *state_;
    const RarEntryHeader& entry = s.entry;
    if (s.format == RarHeaderReader::Format::Rar4) {
        // Stored data needs no decoder, so its version does not matter.
        if (!entry.stored && !DecodableVersion(entry.version))
            return kRarUnknownFormat;
        StderrSilencer quiet;
        const auto target = static_cast<off64_t>(entry.headerOffset);
        // Moves forward only, passing the entries the caller skipped. With headers at 20, 300 and
        // 900, extracting the third after the first parses 300 on the way.
        while (!s.unarrHasEntry || s.unarrOffset < target) {
            s.unarrHasEntry = ar_parse_entry(s.unarr);
            if (!s.unarrHasEntry)
                return kRarBadData;
            s.unarrOffset = ar_entry_get_offset(s.unarr);
        }
        // Standing beyond the target means libunarr never listed this entry; a different size
        // means the two readings disagree.
        if (s.unarrOffset != target || ar_entry_get_size(s.unarr) != entry.unpackedSize) {
            return kRarBadData;
        }
    } else if (s.rar5Lost) {
        return kRarBadData;
    }

    // Begun only after the checks above, so a refused entry does not reach the writer.
    EntryFileWriter writer;
    int result = writer.Begin(destinationDir, parts, createdDirectories);
    if (result != kRarSuccess)
        return result;
    std::vector<unsigned char> buffer(kChunk);
    if (s.format == RarHeaderReader::Format::Rar4) {
        StderrSilencer quiet;
        std::uint64_t left = entry.unpackedSize;
        while (left > 0) {
            // An entry of 600 KiB is written in pieces of 256, 256 and 88 KiB.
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
                // The library's place in the data is no longer known, so the entries after this
                // one are given up as well.
                s.rar5Lost = true;
                return archive_errno(s.rar5) == ENOMEM ? kRarNoMemory : kRarBadData;
            }
            result = writer.Write(buffer.data(), static_cast<std::size_t>(n));
            if (result != kRarSuccess)
                return result;
            total += static_cast<std::uint64_t>(n);
        }
        // libarchive marks the end with 0 rather than by a count, so data that is too short or too
        // long shows only here.
        if (total != entry.unpackedSize)
            return kRarBadData;
    }
    // Reached only when the full length was written. RAR 5 headers may lack a CRC, hence the
    // separate flag.
    return writer.Commit(entry.hasCrc, entry.crc);
}

}  // namespace nemra
