/*
 * Gathers the text of an archive's entries into one result: each entry is unpacked into the
 * temporary directory, read by ExtractText and removed again before the next. The loop ends at the
 * end of the archive, at an entry or header that cannot be read from it, or at a bound. The status
 * is settled afterwards: truncation outranks the first failure, which outranks having met no entry
 * of a known kind. Text gathered until then is kept in these cases and on a timeout, but not on
 * cancellation.
 */
#include "index/ArchiveText.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "open/EntryPath.h"
#include "open/RarArchive.h"
#include "open/RarError.h"

namespace nemra {
namespace {

using Clock = std::chrono::steady_clock;

// "a/b/c" gives "a/b" and "c" gives "", which ends the climb in ~UnpackedEntry.
std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return path.substr(0, slash == std::string::npos ? 0 : slash);
}

// An entry unpacked below `dir` for its text: removed, with the `created` deepest directories
// along its path, however reading it ends.
class UnpackedEntry {
public:
    UnpackedEntry(int dir, const std::string& relative) : m_dir(dir), m_relative(relative) {}
    ~UnpackedEntry() {
        ::unlinkat(m_dir, m_relative.c_str(), 0);
        // Deepest first, because only an empty directory can be removed. With `created` 2,
        // "a/b/c/f" loses a/b/c and then a/b, while a stays.
        std::string path = Parent(m_relative);
        for (std::size_t i = 0; i < created && !path.empty(); ++i) {
            ::unlinkat(m_dir, path.c_str(), AT_REMOVEDIR);
            path = Parent(path);
        }
    }
    UnpackedEntry(const UnpackedEntry&) = delete;
    UnpackedEntry& operator=(const UnpackedEntry&) = delete;

    std::size_t created = 0;

private:
    int m_dir;
    // Only a reference: the string must outlive this object, since the destructor still reads it.
    const std::string& m_relative;
};

ExtractedText Failure(ExtractStatus status, std::string reason) {
    ExtractedText result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

ExtractedText ArchiveText(const std::string& archivePath, const ExtractLimits& limits,
                          TempDirectory& temp, std::uint64_t maxEntryBytes, ArchiveTextForm form) {
    RarArchive archive;
    const int opened = archive.Open(archivePath);
    if (opened != kRarSuccess) {
        const bool unreadable = opened == kRarOpenFailed || opened == kRarReadError;
        return Failure(unreadable ? ExtractStatus::Unreadable : ExtractStatus::Damaged,
                       "rar arc=" + std::to_string(opened));
    }

    // One deadline for the whole archive, on a clock that setting the system time does not move.
    const Clock::time_point deadline = Clock::now() + limits.archiveTimeLimit;
    ExtractedText result;
    bool anyKnown = false;
    bool truncated = false;
    std::string truncatedReason;
    ExtractedText firstFailure;
    bool failed = false;
    RarEntryHeader entry;
    int read = kRarSuccess;
    while (!truncated && (read = archive.ReadHeader(entry)) == kRarSuccess) {
        if (limits.cancel && limits.cancel->load())
            return Failure(ExtractStatus::Cancelled, "the reading was cancelled");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.status = ExtractStatus::TimedOut;
            result.reason = "the entries took longer than an archive may; not read from " +
                            NormalEntryPath(entry.name) + " on";
            return result;
        }
        const std::string relative = NormalEntryPath(entry.name);
        // Entries passed over here leave no heading and do not count as a known kind.
        if (entry.directory || entry.link || entry.encrypted || relative.empty() ||
            IsUnsafeEntryPath(entry.name)) {
            archive.Skip();
            continue;
        }
        // Judged by the size in the header, before anything is unpacked. One such entry ends the
        // reading of the whole archive.
        if (entry.unpackedSize > maxEntryBytes) {
            archive.Skip();
            truncated = true;
            truncatedReason = relative + ": " + std::to_string(entry.unpackedSize) +
                              " bytes, larger than an entry may be";
            break;
        }
        const std::string heading =
            form == ArchiveTextForm::Headed ? "[" + relative + "]\n\n" : std::string();
        // Equality stops too, so at least one byte is left for the text and the subtraction for
        // `entryLimits` cannot wrap. With a bound of 100 and 80 bytes gathered, a heading of 20
        // stops and one of 19 leaves 1.
        if (result.text.size() + heading.size() >= limits.maxTextBytes) {
            // Not even the heading fits: neither it nor the text it would head is kept.
            archive.Skip();
            truncated = true;
            truncatedReason = relative + ": the text reached the bound";
            break;
        }
        if (!temp.Make())
            return Failure(ExtractStatus::Unreadable, "cannot make the temporary directory");
        if (temp.Path().size() + relative.size() >= PATH_MAX) {
            archive.Skip();
            continue;
        }
        ExtractedText text;
        {
            // The block ends this object's life, and with it the unpacked file, before the next
            // entry is read; `text` is declared outside to outlast it.
            UnpackedEntry unpacked(temp.Descriptor(), relative);
            const int extracted = archive.Extract(temp.Descriptor(), unpacked.created);
            if (extracted != kRarSuccess) {
                if (!failed) {
                    failed = true;
                    firstFailure = Failure(ExtractStatus::Damaged,
                                           relative + ": rar read=" + std::to_string(extracted));
                }
                // After a failed entry the decoder's state is not to be trusted for the next.
                break;
            }
            ExtractLimits entryLimits = limits;
            entryLimits.maxTextBytes = limits.maxTextBytes - result.text.size() - heading.size();
            // An entry gets no more time than the archive has left: with a child limit of 30 s and
            // 12 s left, it gets 12 s.
            entryLimits.childTimeLimit = std::min(limits.childTimeLimit, left);
            // Read through the directory that is held open, never through its name.
            text = ExtractText(temp.Descriptor(), relative, entryLimits);
        }
        if (text.status == ExtractStatus::Cancelled)
            return text;

        // The heading is appended only below, so an entry of an unsupported kind leaves no trace.
        if (text.status == ExtractStatus::Unsupported)
            continue;
        anyKnown = true;
        result.text += heading;
        if (!text.text.empty()) {
            result.text += text.text;
            // The blank line between entries is dropped when it would push the text over the
            // bound.
            if (result.text.size() + 2 <= limits.maxTextBytes)
                result.text += "\n\n";
        }
        if (text.status == ExtractStatus::Truncated || result.text.size() >= limits.maxTextBytes) {
            truncated = true;
            truncatedReason =
                relative + ": " +
                (text.status == ExtractStatus::Truncated ? text.reason
                                                         : "the text reached the bound");
        } else if (text.status != ExtractStatus::Ok && !failed) {
            // Unlike a failed unpacking, a failed reading of the text does not end the loop; only
            // the first failure is reported.
            failed = true;
            firstFailure = Failure(text.status, relative + ": " + text.reason);
        }
    }
    archive.Close();
    // `read` is still kRarSuccess after a break inside the loop, so this catches a header that
    // could not be read. An earlier failure keeps its place.
    if (read != kRarSuccess && read != kRarEndArchive && !failed && !truncated) {
        failed = true;
        firstFailure = Failure(ExtractStatus::Damaged, "rar read=" + std::to_string(read));
    }

    if (truncated) {
        result.status = ExtractStatus::Truncated;
        result.reason = truncatedReason;
    } else if (failed) {
        result.status = firstFailure.status;
        result.reason = std::move(firstFailure.reason);
    } else if (!anyKnown) {
        result.status = ExtractStatus::Unsupported;
        result.reason = "no entry of a kind that has text";
    }
    return result;
}

}  // namespace nemra
