#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace nemra {

// A file that could not be opened, read or written: its kind and data, which a front end words
// (present/CatalogMessages.h). what() is the technical account for a log, with the path
// (native, UTF-8) in front: "PATH was not found.", "PATH: " and the system's words.
class FileError : public std::runtime_error {
public:
    enum class Kind {
        NotFound,        // the file, or a directory on its path, is not there
        NotRegularFile,  // a directory, a device, a FIFO where a file was expected
        TooLarge,        // larger than Limit() bytes
        System,          // any other refusal of the system: ErrorNumber() says which
    };

    FileError(std::string path, int errorNumber);
    // A refusal of our own, which the system has no error number for.
    FileError(std::string path, Kind kind, std::size_t limit = 0);

    Kind GetKind() const { return m_kind; }
    const std::string& Path() const { return m_path; }
    int ErrorNumber() const { return m_errorNumber; }  // 0 for a refusal of our own
    std::size_t Limit() const { return m_limit; }      // for TooLarge

private:
    Kind m_kind;
    std::string m_path;
    int m_errorNumber;
    std::size_t m_limit;
};

}  // namespace nemra
