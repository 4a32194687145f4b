/*
 * Builds the what() text of a FileError and fills in its fields. ENOENT passed as a number and
 * Kind::NotFound passed as a kind end in the same kind and the same words, but only the first
 * keeps an error number.
 */
#include "catalog/FileError.h"

#include <cerrno>
#include <system_error>

namespace nemra {
namespace {

std::string Message(const std::string& path, int errorNumber) {
    if (errorNumber == ENOENT)
        return path + " was not found.";
    return path + ": " + std::generic_category().message(errorNumber);
}

std::string Message(const std::string& path, FileError::Kind kind, std::size_t limit) {
    switch (kind) {
        case FileError::Kind::NotRegularFile:
            return path + ": not a regular file";
        case FileError::Kind::TooLarge:
            return path + ": too large (more than " + std::to_string(limit) + " bytes)";
        case FileError::Kind::NotFound:
            return Message(path, ENOENT);
        // This constructor is given no number to word, so System falls out of the switch to the
        // general text below.
        case FileError::Kind::System:
            break;
    }
    return path + ": refused";
}

}  // namespace

// The base class is initialised before the members, so Message still sees the whole path before it
// is moved into m_path.
FileError::FileError(std::string path, int errorNumber)
    : std::runtime_error(Message(path, errorNumber)),
      m_kind(errorNumber == ENOENT ? Kind::NotFound : Kind::System),
      m_path(std::move(path)),
      m_errorNumber(errorNumber),
      m_limit(0) {}

FileError::FileError(std::string path, Kind kind, std::size_t limit)
    : std::runtime_error(Message(path, kind, limit)),
      m_kind(kind),
      m_path(std::move(path)),
      m_errorNumber(0),
      m_limit(limit) {}

}  // namespace nemra
