/*
 * Answers a request for a catalogued document with an HTTP response that reads from an open
 * descriptor. Send opens and checks the file, then either builds the response from it or passes
 * the descriptor to SendArchive, which lists the archive and may answer with a page of links or
 * unpack one entry. Both paths to a document's bytes end in FileResponse, where validators, ranges
 * and headers are settled. The count of free unpack slots is shared between requests and changes
 * only under the mutex.
 */
#include "web/DocumentSender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "open/DocumentTarget.h"
#include "open/RarError.h"
#include "open/TempDirectory.h"
#include "present/DocumentMessages.h"
#include "present/ServerMessages.h"
#include "text/Encoding.h"
#include "web/ArchiveDocuments.h"
#include "web/CatalogAddress.h"
#include "web/HtmlPages.h"
#include "web/HttpHeaders.h"
#include "web/Responses.h"
#include "web/UrlText.h"

namespace nemra::web {
namespace {

// A 64-bit value takes at most 16 hex digits, so the buffer has room for it and the terminator.
std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// One number for seconds and nanoseconds (2 s and 5 ns give 2000000005), so that two changes
// within the same second can still be told apart.
std::int64_t ModifiedNs(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// A file of 255 bytes changed at 16 ns gets "ff-10", quotes included; with "-1" as `extra` it
// becomes "ff-10-1", which gives each document of one archive a tag of its own.
std::string EtagOf(const struct stat& st, const std::string& extra) {
    return "\"" + Hex(static_cast<std::uint64_t>(st.st_size)) + "-" +
           Hex(static_cast<std::uint64_t>(ModifiedNs(st))) + extra + "\"";
}

std::string LastName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name for an open descriptor: opening it opens what the descriptor has open.
std::string DescriptorLink(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The path the system gives an open descriptor: where it really lies, every link resolved.
std::string DescriptorPath(int fd) {
    char target[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length. On failure
    // the path is empty, which cannot pass the prefix test in OpenBelow.
    const ssize_t size = ::readlink(DescriptorLink(fd).c_str(), target, sizeof target - 1);
    if (size <= 0)
        return {};
    return std::string(target, static_cast<std::size_t>(size));
}

// Whether the request's validators say the client's copy is current.
bool NotModified(const HttpRequest& request, const std::string& etag, const struct stat& st) {
    // When If-None-Match is present it decides alone, even if no tag matches; the date is looked
    // at only without it, as it is the coarser of the two.
    if (!request.ifNoneMatch.empty())
        return EtagListMatches(request.ifNoneMatch, etag);
    if (!request.ifModifiedSince.empty()) {
        const auto since = ParseHttpDate(request.ifModifiedSince);
        // HTTP dates hold whole seconds, so the nanoseconds are left out of the comparison. A date
        // that cannot be parsed counts as no match, and the document is sent.
        return since && *since >= static_cast<std::int64_t>(st.st_mtim.tv_sec);
    }
    return false;
}

// What tells the client's copy current, in a whole answer and in a 304 alike.
void AddValidators(HttpResponse& response, const std::string& etag,
                   const std::string& lastModified) {
    response.AddHeader("ETag", etag);
    response.AddHeader("Last-Modified", lastModified);
    response.AddHeader("Cache-Control", "no-cache");
}

// The answer for an open file: its whole body or the range asked for.
HttpResponse FileResponse(FileHandle fd, const struct stat& st, const std::string& type,
                          const std::string& name, const std::string& etag,
                          const HttpRequest& request) {
    HttpResponse response;
    const bool active = IsActiveContentType(type);
    const std::string lastModified = HttpDate(st.st_mtim.tv_sec);
    AddValidators(response, etag, lastModified);
    // Settled before the range, so a client whose copy is current gets a 304 even when it asked
    // for a part.
    if (NotModified(request, etag, st)) {
        response.status = 304;
        return response;
    }
    response.AddHeader("Content-Type", type);
    response.AddHeader("Content-Disposition", ContentDisposition(active, name));
    response.AddHeader("Accept-Ranges", "bytes");
    // A document that could run script is never shown as a page of this server.
    if (active)
        response.AddHeader("Content-Security-Policy", "sandbox; default-src 'none'");

    const auto size = static_cast<std::uint64_t>(st.st_size);
    ByteRange range;
    RangeKind kind = RangeKind::Whole;
    // A range is only for the version the client has: If-Range names it.
    const bool rangeValid =
        request.ifRange.empty() || request.ifRange == etag || request.ifRange == lastModified;
    // If If-Range names another version, the range is ignored and the whole file goes out with
    // 200; otherwise the client could join parts of two different versions.
    if (!request.range.empty() && rangeValid)
        kind = ParseRange(request.range, size, range);
    if (kind == RangeKind::Unsatisfiable) {
        response.status = 416;
        response.AddHeader("Content-Range", "bytes */" + std::to_string(size));
        return response;
    }
    response.file = std::move(fd);
    if (kind == RangeKind::Part) {
        response.status = 206;
        response.offset = range.first;
        // Both ends of the range are included, hence the 1: bytes 0 to 99 have the length 100.
        response.length = range.last - range.first + 1;
        response.AddHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                std::to_string(range.last) + "/" +
                                                std::to_string(size));
    } else {
        response.status = 200;
        response.offset = 0;
        response.length = size;
    }
    return response;
}

}  // namespace

int OpenBelow(const std::string& path, const std::string& realDirectory) {
    if (path.empty())
        return -1;
    // Non-blocking, so that a FIFO put in a document's place never holds the request.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    // Asked of the open descriptor, not of `path`, so a link changed after the open cannot make
    // the test look at another file than the one that will be read.
    const std::string real = DescriptorPath(fd);
    // The slash at the end keeps neighbours out: for "/srv/lib", the file "/srv/library/a" does
    // not start with "/srv/lib/". "/" is taken as it is, since "//" would match no resolved path.
    const std::string root = realDirectory == "/" ? std::string("/") : realDirectory + "/";
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || real.compare(0, root.size(), root) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// There is at least one slot, because with none every wait would time out and no archive could be
// sent. The MIME database is held by reference and must outlive the sender.
DocumentSender::DocumentSender(const MimeDatabase& mime, unsigned unpacksAtOnce,
                               std::chrono::milliseconds unpackWait,
                               std::function<void(const std::string&)> log)
    : m_mime(mime),
      m_freeSlots(std::max(1u, unpacksAtOnce)),
      m_unpackWait(unpackWait),
      m_log(std::move(log)) {}

bool DocumentSender::TakeUnpackSlot() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested under the lock, so a spurious wakeup takes no slot. After false
    // nothing was taken, and GiveUnpackSlot must not be called.
    if (!m_slotFree.wait_for(lock, m_unpackWait, [this] { return m_freeSlots > 0; }))
        return false;
    --m_freeSlots;
    return true;
}

void DocumentSender::GiveUnpackSlot() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_freeSlots;
    // One slot came free, so one waiter is enough to wake.
    m_slotFree.notify_one();
}

HttpResponse DocumentSender::Send(const Library& library, const CatalogFolder& folder,
                                  const CatalogFile& file, const std::string& address,
                                  std::optional<std::size_t> entry, const HttpRequest& request) {
    const std::string name = Cp1251ToUtf8(file.Name());
    const std::string shown = ShownPath(folder, file.Name());
    const Message missing = DocumentFailureMessage(shown, DocumentProblem::NotOnDisc);
    const std::string path = DocumentPath(folder, file);
    FileHandle fd(OpenBelow(path, library.RealDirectory()));
    if (!fd.IsOpen()) {
        // The client gets the same 404 either way; only a path that exists on disk but was refused
        // is worth a line in the log.
        if (!path.empty() && ::access(path.c_str(), F_OK) == 0)
            m_log("not sent, it is no regular file inside the library: " + PrintableText(path));
        return ErrorResponse(404, missing, false);
    }
    // Only the descriptor's number is passed on. `fd` keeps ownership and stays open until
    // SendArchive has returned, which its /proc link relies on.
    if (IsArchiveName(file.Name()))
        return SendArchive(name, shown, address, fd.Get(), entry, request);
    // An entry number has a meaning only for archives, so a plain file asked for with one is not
    // found.
    if (entry)
        return ErrorResponse(404, NotInCatalogMessage(), false);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return ErrorResponse(404, missing, false);
    return FileResponse(std::move(fd), st, m_mime.TypeOf(name), name, EtagOf(st, ""), request);
}

HttpResponse DocumentSender::SendArchive(const std::string& name, const std::string& shown,
                                         const std::string& address, int archiveFd,
                                         std::optional<std::size_t> entry,
                                         const HttpRequest& request) {
    struct stat archiveStat {};
    if (::fstat(archiveFd, &archiveStat) != 0)
        return ErrorResponse(404, DocumentFailureMessage(shown, DocumentProblem::NotOnDisc), false);
    // The reader is told what failed in the archive; the archive's code goes to the log.
    const auto failed = [&](UnpackFailure::Stage stage, int code) {
        UnpackFailure failure;
        failure.stage = stage;
        failure.code = code;
        failure.archivePath = shown;
        m_log("cannot unpack " + PrintableText(shown) + ": " + failure.Code());
        return ErrorResponse(500, ArchiveFailureMessage(failure), false);
    };
    // The archive is read through the descriptor that was checked, never by its name again.
    const std::string opened = DescriptorLink(archiveFd);

    if (!TakeUnpackSlot()) {
        HttpResponse busy = ErrorResponse(503, UnpackingBusyMessage(), false);
        busy.AddHeader("Retry-After", "10");
        return busy;
    }
    // The destructor gives the slot back on every return below, and on an exception too. It is
    // declared only after the slot was taken; on the busy path it would raise the count above its
    // starting value.
    struct Slot {
        DocumentSender* sender;
        ~Slot() { sender->GiveUnpackSlot(); }
    } slot{this};

    std::vector<ArchiveDocument> documents;
    const int listed = ListArchiveDocuments(opened, documents);
    if (listed != kRarSuccess)
        return failed(UnpackFailure::Stage::Opening, listed);
    if (documents.empty())
        return ErrorResponse(
            404, DocumentFailureMessage(shown, DocumentProblem::NoDocumentInArchive), false);
    // A single document is sent without a list. Otherwise each link carries the document's place
    // in the list, counted from 0, so the third gets "?entry=2"; UnpackArchiveDocument counts the
    // same way.
    if (!entry && documents.size() > 1) {
        std::vector<PageLink> links;
        for (std::size_t i = 0; i < documents.size(); ++i)
            links.push_back({documents[i].path, "/doc/" + address + "?entry=" + std::to_string(i)});
        return HtmlResponse(200, LinkListPage(ArchiveListTitle(name), links));
    }
    // Without an entry number exactly one document is left at this point, so 0 is its index.
    const std::size_t index = entry.value_or(0);
    if (index >= documents.size())
        return ErrorResponse(404, NotInCatalogMessage(), false);

    // The client's copy may be current: then nothing needs unpacking.
    const std::string etag = EtagOf(archiveStat, "-" + std::to_string(index));
    if (NotModified(request, etag, archiveStat)) {
        HttpResponse response;
        response.status = 304;
        AddValidators(response, etag, HttpDate(archiveStat.st_mtim.tv_sec));
        return response;
    }

    // Declared after `slot` and so destroyed before it: the private directory is cleaned up before
    // another request can take the slot.
    TempDirectory temp;
    std::string relative;
    const int unpacked = UnpackArchiveDocument(opened, index, temp, relative);
    if (unpacked != kRarSuccess)
        return failed(UnpackFailure::Stage::Unpacking, unpacked);
    // Opened relative to the private directory's descriptor, and O_NOFOLLOW refuses a link as the
    // last component.
    FileHandle document(
        ::openat(temp.Descriptor(), relative.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!document.IsOpen() || ::fstat(document.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return failed(UnpackFailure::Stage::Unpacking, kRarCreateFailed);
    // Sizes and times are the unpacked file's; the validators stay the archive's, so that a
    // second request needs no unpacking to learn it is current.
    st.st_mtim = archiveStat.st_mtim;
    // Type and offered name come from the document, not from the archive: "docs/a.pdf" is sent as
    // "a.pdf".
    const std::string documentName = LastName(documents[index].path);
    return FileResponse(std::move(document), st, m_mime.TypeOf(documentName), documentName, etag,
                        request);
    // `temp` removes the unpacked file here; the answer reads it through its descriptor.
}

}  // namespace nemra::web
