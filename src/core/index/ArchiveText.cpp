#include "index/ArchiveText.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>

#include "open/EntryPath.h"
#include "open/RarArchive.h"
#include "open/RarError.h"

namespace nemra {
namespace {

// Removes an unpacked entry and the `created` deepest directories along its path.
void RemoveEntry(int dir, const std::string& relative, bool directory, std::size_t created) {
    std::string path = relative;
    if (!directory) {
        ::unlinkat(dir, path.c_str(), 0);
        const std::size_t slash = path.rfind('/');
        path.resize(slash == std::string::npos ? 0 : slash);
    }
    for (std::size_t i = 0; i < created && !path.empty(); ++i) {
        ::unlinkat(dir, path.c_str(), AT_REMOVEDIR);
        const std::size_t slash = path.rfind('/');
        path.resize(slash == std::string::npos ? 0 : slash);
    }
}

ExtractedText Failure(ExtractStatus status, std::string reason) {
    ExtractedText result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

ExtractedText ArchiveText(const std::string& archivePath, const ExtractLimits& limits,
                          TempDirectory& temp, std::uint64_t maxEntryBytes) {
    RarArchive archive;
    const int opened = archive.Open(archivePath);
    if (opened != kRarSuccess) {
        const bool unreadable = opened == kRarOpenFailed || opened == kRarReadError;
        return Failure(unreadable ? ExtractStatus::Unreadable : ExtractStatus::Damaged,
                       "rar arc=" + std::to_string(opened));
    }

    ExtractedText result;
    bool anyKnown = false;
    bool truncated = false;
    std::string truncatedReason;
    ExtractedText firstFailure;
    bool failed = false;
    RarEntryHeader entry;
    int read = kRarSuccess;
    while (!truncated && (read = archive.ReadHeader(entry)) == kRarSuccess) {
        const std::string relative = NormalEntryPath(entry.name);
        if (entry.directory || entry.link || entry.encrypted || relative.empty() ||
            IsUnsafeEntryPath(entry.name)) {
            archive.Skip();
            continue;
        }
        if (entry.unpackedSize > maxEntryBytes) {
            archive.Skip();
            truncated = true;
            truncatedReason = relative + ": " + std::to_string(entry.unpackedSize) +
                              " bytes, larger than an entry may be";
            break;
        }
        if (!temp.Make())
            return Failure(ExtractStatus::Unreadable, "cannot make the temporary directory");
        if (temp.Path().size() + relative.size() >= PATH_MAX) {
            archive.Skip();
            continue;
        }
        std::size_t created = 0;
        const int extracted = archive.Extract(temp.Descriptor(), created);
        if (extracted != kRarSuccess) {
            RemoveEntry(temp.Descriptor(), relative, false, created);
            if (!failed) {
                failed = true;
                firstFailure = Failure(ExtractStatus::Damaged,
                                       relative + ": rar read=" + std::to_string(extracted));
            }
            // After a failed entry the decoder's state is not to be trusted for the next.
            break;
        }
        ExtractLimits entryLimits = limits;
        entryLimits.maxTextBytes = limits.maxTextBytes - result.text.size();
        ExtractedText text = ExtractText(temp.Path() + relative, entryLimits);
        RemoveEntry(temp.Descriptor(), relative, false, created);

        if (text.status == ExtractStatus::Unsupported)
            continue;
        anyKnown = true;
        if (!text.text.empty()) {
            result.text += text.text;
            if (result.text.size() + 2 <= limits.maxTextBytes)
                result.text += "\n\n";
        }
        if (text.status == ExtractStatus::Truncated || result.text.size() >= limits.maxTextBytes) {
            truncated = true;
            truncatedReason = relative + ": the text reached the bound";
        } else if (text.status != ExtractStatus::Ok && !failed) {
            failed = true;
            firstFailure = Failure(text.status, relative + ": " + text.reason);
        }
    }
    archive.Close();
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
