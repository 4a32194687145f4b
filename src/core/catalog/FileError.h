#pragma once

#include <stdexcept>
#include <string>

namespace nemra {

// A file that could not be opened, read or written. The message is the system's, with the
// path (native, UTF-8) in front; a missing file says "PATH was not found.".
class FileError : public std::runtime_error {
public:
    enum class Kind { NotFound, Other };

    FileError(std::string path, int errorNumber);
    // A refusal the system has no error number for ("not a regular file"): "PATH: reason".
    FileError(std::string path, const std::string& reason);

    Kind GetKind() const { return m_kind; }
    const std::string& Path() const { return m_path; }
    int ErrorNumber() const { return m_errorNumber; }  // 0 for a refusal of our own

private:
    Kind m_kind;
    std::string m_path;
    int m_errorNumber;
};

}  // namespace nemra
