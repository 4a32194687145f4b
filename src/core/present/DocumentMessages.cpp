#include "present/DocumentMessages.h"

#include "open/RarError.h"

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

}  // namespace

Message ArchiveFailureMessage(const UnpackFailure& failure) {
    return {MessageId::CannotUnpackArchive,
            {failure.archivePath, PhraseText(ArchiveReason(failure.code))},
            {},
            failure.Code() + "\n" + failure.directory};
}

Message DocumentFailureMessage(const std::string& path, DocumentProblem problem,
                               std::string details) {
    Phrase reason = Phrase::NoSuchFile;
    switch (problem) {
        case DocumentProblem::NotOnDisc:
            reason = Phrase::NoSuchFile;
            break;
        case DocumentProblem::NoApplication:
            reason = Phrase::NoApplication;
            break;
        case DocumentProblem::ViewerNotStarted:
            reason = Phrase::ViewerNotStarted;
            break;
    }
    return {MessageId::CannotOpenDocument, {path, PhraseText(reason)}, {}, std::move(details)};
}

}  // namespace nemra
