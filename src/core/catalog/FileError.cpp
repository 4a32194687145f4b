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

}  // namespace

FileError::FileError(std::string path, int errorNumber)
    : std::runtime_error(Message(path, errorNumber)),
      m_kind(errorNumber == ENOENT ? Kind::NotFound : Kind::Other),
      m_path(std::move(path)),
      m_errorNumber(errorNumber) {}

FileError::FileError(std::string path, const std::string& reason)
    : std::runtime_error(path + ": " + reason),
      m_kind(Kind::Other),
      m_path(std::move(path)),
      m_errorNumber(0) {}

}  // namespace nemra
