/*
 * Sorts errno values into phrases a reader can understand, with a folder variant layered over the
 * general one. The phrase chosen then decides whether the system's own words are added as details.
 */
#include "present/SystemReason.h"

#include <cerrno>
#include <system_error>

namespace nemra {

Phrase SystemReason(int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            return Phrase::NoAccess;
        case ENOSPC:
        // An exhausted quota is told to the reader as a full disk.
        case EDQUOT:
            return Phrase::DiskFull;
        case EROFS:
            return Phrase::ReadOnlyDisk;
        case EISDIR:
            return Phrase::IsADirectory;
        case ENAMETOOLONG:
            return Phrase::NameTooLong;
        case ELOOP:
            return Phrase::ThroughLink;
        case ENOMEM:
            return Phrase::NoMemory;
        case EIO:
            return Phrase::DiskError;
        case ENOENT:
        case ENOTDIR:
            return Phrase::NoSuchPlace;
        case EEXIST:
            return Phrase::NameTaken;
        default:
            return Phrase::SystemError;
    }
}

Phrase FolderSystemReason(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR:
            return Phrase::NoSuchFolder;
        case EACCES:
        case EPERM:
            return Phrase::NoFolderAccess;
        default:
            // The cases above must come first, because SystemReason words the same numbers for
            // files.
            return SystemReason(errorNumber);
    }
}

std::string SystemReasonDetails(Phrase reason, int errorNumber) {
    // The test works for both functions above, since FolderSystemReason can also return
    // SystemError through its default.
    return reason == Phrase::SystemError ? std::generic_category().message(errorNumber)
                                         : std::string();
}

}  // namespace nemra
