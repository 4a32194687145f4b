/*
 * Turns the outcome of reading a document's text, unpacking its archive or opening it into a
 * Message. ArchiveReason and TextWhy map codes and statuses to phrases, with a general phrase for
 * the rest. ArchiveFailureMessage first asks UnavailableReason whether the archive file itself
 * could not be had; if so it reports a document that cannot be opened, else an archive that cannot
 * be unpacked. DocumentTextMessage gives nothing when extraction succeeded and there is text.
 */
#include "present/DocumentMessages.h"

#include <cerrno>

#include "open/RarError.h"
#include "present/SystemReason.h"

namespace nemra {
namespace {

Phrase ArchiveReason(int code) {
    switch (code) {
        case kRarNoMemory:
            return Phrase::ArchiveNoMemory;
        case kRarBadData:
            return Phrase::ArchiveBadData;
        case kRarBadArchive:
            return Phrase::ArchiveBadArchive;
        case kRarUnknownFormat:
            return Phrase::ArchiveUnknownFormat;
        case kRarOpenFailed:
            return Phrase::ArchiveCannotOpen;
        case kRarCreateFailed:
            return Phrase::ArchiveCannotCreate;
        case kRarReadError:
            return Phrase::ArchiveReadError;
        case kRarWriteError:
            return Phrase::ArchiveWriteError;
        default:
            return Phrase::ArchiveUnknownError;
    }
}

Phrase TextWhy(ExtractStatus status) {
    switch (status) {
        case ExtractStatus::Truncated:
            return Phrase::TextWhyTruncated;
        case ExtractStatus::Unsupported:
            return Phrase::TextWhyUnsupported;
        case ExtractStatus::Damaged:
            return Phrase::TextWhyDamaged;
        case ExtractStatus::ConverterMissing:
            return Phrase::TextWhyConverterMissing;
        case ExtractStatus::TimedOut:
            return Phrase::TextWhyTimedOut;
        case ExtractStatus::EncodingUnknown:
            return Phrase::TextWhyEncodingUnknown;
        case ExtractStatus::Cancelled:
            return Phrase::TextWhyCancelled;
        // Ok does not get here from DocumentTextMessage, which answers it before asking for a
        // reason.
        case ExtractStatus::Ok:
        case ExtractStatus::Unreadable:
            break;
    }
    return Phrase::TextWhyUnreadable;
}

// Why the archive file itself is not to be had, as a plain document that is not would be
// said; nothing when the file is there and its contents failed.
std::optional<Phrase> UnavailableReason(const UnpackFailure& failure) {
    if (failure.stage != UnpackFailure::Stage::Opening)
        return std::nullopt;
    // A failed read while opening is put down to the disk whatever `systemError` holds; of the
    // other codes only a failed open goes on to consult it.
    if (failure.code == kRarReadError)
        return Phrase::DiskError;
    if (failure.code != kRarOpenFailed)
        return std::nullopt;
    // ENOENT thus makes ArchiveFailureMessage say that there is no such file, while 0 leaves it
    // with the ArchiveCannotOpen phrase.
    switch (failure.systemError) {
        case 0:
            return std::nullopt;  // nothing known of it
        case ENOENT:
        case ENOTDIR:
            return Phrase::NoSuchFile;
        case ENODEV:
            return Phrase::NotARegularFile;
        default: {
            // Where SystemReason has only its general phrase, the disk is named instead.
            const Phrase reason = SystemReason(failure.systemError);
            return reason == Phrase::SystemError ? Phrase::DiskError : reason;
        }
    }
}

}  // namespace

Message DocumentTextThreadRefusedMessage() {
    return {MessageId::DocumentTextUnread, {PhraseText(Phrase::TextWhyNoThread)}};
}

std::optional<Message> DocumentTextMessage(const DocumentText& text) {
    const ExtractedText& extracted = text.extracted;
    // Tested before the status, so a document that is not on disk is reported as such whatever the
    // extraction says.
    if (text.notOnDisk)
        return Message{MessageId::DocumentTextNotOnDisk, {}, {}, extracted.reason};
    if (extracted.status == ExtractStatus::Ok)
        return extracted.text.empty()
                   ? std::optional<Message>(Message{MessageId::DocumentTextEmpty})
                   : std::nullopt;
    // Text got before the failure decides the id: Truncated with some text gives
    // DocumentTextPartial, with none DocumentTextUnread, both with the same reason.
    return Message{
        extracted.text.empty() ? MessageId::DocumentTextUnread : MessageId::DocumentTextPartial,
        {PhraseText(TextWhy(extracted.status))},
        {},
        extracted.reason};
}

Message ArchiveFailureMessage(const UnpackFailure& failure) {
    // Serves as the details when UnavailableReason supplies the visible reason, which would
    // otherwise hide the archive phrase. The other message already shows that phrase, so its
    // details carry the code and the directory instead.
    const std::string technical = PhraseText(ArchiveReason(failure.code)) + "\n" + failure.Code();
    if (const std::optional<Phrase> reason = UnavailableReason(failure)) {
        return {MessageId::CannotOpenDocument,
                {failure.archivePath, PhraseText(*reason)},
                {},
                technical};
    }
    return {MessageId::CannotUnpackArchive,
            {failure.archivePath, PhraseText(ArchiveReason(failure.code))},
            {},
            failure.Code() + "\n" + failure.directory};
}

Phrase DocumentProblemReason(DocumentProblem problem) {
    switch (problem) {
        case DocumentProblem::NotOnDisc:
            return Phrase::NoSuchFile;
        case DocumentProblem::NoApplication:
            return Phrase::NoApplication;
        case DocumentProblem::ViewerNotStarted:
            return Phrase::ViewerNotStarted;
        case DocumentProblem::NoDocumentInArchive:
            return Phrase::ArchiveNoDocument;
    }
    // A value outside the enumerators is treated as a missing file.
    return Phrase::NoSuchFile;
}

Message DocumentFailureMessage(const std::string& path, DocumentProblem problem,
                               std::string details) {
    return {MessageId::CannotOpenDocument,
            {path, PhraseText(DocumentProblemReason(problem))},
            {},
            std::move(details)};
}

}  // namespace nemra
