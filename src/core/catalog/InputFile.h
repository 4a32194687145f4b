#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nemra {

// A regular file opened for reading. Opening never blocks and never reads what is not a
// regular file: a FIFO, a device or a socket is refused with "PATH: not a regular file", a
// directory with the system's "Is a directory". Throws FileError, naming the path as given.
//
// What is checked is the open file itself, so whoever reads on should read through it (its
// descriptor, or the bytes Read gives) and never open the name again: by then another file, or
// a FIFO that blocks every open, may have taken the name's place.
class InputFile {
public:
    explicit InputFile(std::string path);
    // `path` below the directory open at `directory`, its last component never a link.
    InputFile(int directory, std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Path() const { return m_path; }
    // The size when the file was opened.
    std::uint64_t Size() const { return m_size; }
    // The open file, for a library or a child process that reads it; it stays ours.
    int Descriptor() const { return m_fd; }

    // Reads up to `size` bytes into `buffer`; returns how many, 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size);
    // Goes back to the first byte, for a reader that takes the descriptor from the start.
    void Rewind();

private:
    void Open(int directory, int noFollow);  // noFollow: 0 or O_NOFOLLOW

    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

}  // namespace nemra
