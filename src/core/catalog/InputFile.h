#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nemra {

// A regular file opened for reading. Opening never blocks and never reads what is not a
// regular file: a FIFO, a device or a socket is refused with "PATH: not a regular file", a
// directory with the system's "Is a directory". Throws FileError, naming the path as given.
class InputFile {
public:
    explicit InputFile(std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Path() const { return m_path; }
    // The size when the file was opened.
    std::uint64_t Size() const { return m_size; }

    // Reads up to `size` bytes into `buffer`; returns how many, 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size);

private:
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

}  // namespace nemra
