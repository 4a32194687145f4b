#pragma once

#include <cstdint>
#include <string>

namespace nemra::web {

// What tells one version of a file from the next without reading it: its identity, size and
// modification time. A save that renames a new file into place changes the identity; a copy
// written over the old one changes the size or the time.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }

    // The stamp of what `path` names now (links followed); `exists` false when nothing is there.
    static FileStamp Of(const std::string& path);
};

}  // namespace nemra::web
