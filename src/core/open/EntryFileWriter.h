#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nemra {

// Creates an unpacked entry below a destination directory without ever leaving it: every
// directory is opened relative to its parent and never through a link, the data goes to a
// temporary file beside its final place, and only a complete, checked file is renamed into
// place. Only regular files and directories are created.
class EntryFileWriter {
public:
    EntryFileWriter() = default;
    ~EntryFileWriter();
    EntryFileWriter(const EntryFileWriter&) = delete;
    EntryFileWriter& operator=(const EntryFileWriter&) = delete;

    // Opens (creating where missing) the directories `components` below the directory
    // `root` (a descriptor). `created` receives how many were created: always the deepest
    // ones, since a directory made just now holds nothing yet. Returns 0 or an error number of
    // RarError.h.
    static int MakeDirectories(int root, const std::vector<std::string>& components,
                               std::size_t& created);

    // Starts the file whose path below `root` is `components` (the last one is its name).
    int Begin(int root, const std::vector<std::string>& components, std::size_t& created);
    int Write(const void* data, std::size_t size);
    // Renames the file into place when its data has the CRC `expected` (or when `check` is
    // false); otherwise removes it and returns kRarBadData.
    int Commit(bool check, std::uint32_t expected);
    // Removes a file that was begun and not committed.
    void Abort();

private:
    static int OpenDirectories(int root, const std::vector<std::string>& components,
                               std::size_t count, std::size_t& created, int& fd);

    int m_dirFd = -1;
    int m_fileFd = -1;
    std::string m_tempName;
    std::string m_finalName;
    std::uint32_t m_crc = 0;
};

}  // namespace nemra
