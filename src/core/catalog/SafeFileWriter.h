#pragma once

#include <string>
#include <string_view>

namespace nemra {

// A new content for the file at `path` (native), written piece by piece into a temporary file
// beside the target and put in the target's place only by Commit, so that a failure at any
// step, or an object dropped without Commit, leaves the previous file as it was and no
// temporary file behind.
//
// A symbolic link at `path` is followed to the file it names, which is the one replaced (the
// link stays a link); an existing target must be a regular file and keeps its permissions.
// Every failure throws FileError naming `path`.
//
// A save killed half-way leaves its temporary file; the next save of the same target removes
// such leftovers: files named as SaveTemporaryName names them for that target, owned by this
// user, whose process has ended and which no process holds locked (a save holds a lock on its
// temporary file while it writes).
class SafeFileWriter {
public:
    // How Commit treats the disk.
    enum class Durability {
        Flushed,  // the bytes and the rename reach the disk before Commit returns
        Cached,   // the rename is atomic, but the bytes may still be in the page cache
    };

    explicit SafeFileWriter(const std::string& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Puts what was written in the target's place. Called at most once.
    void Commit(Durability durability = Durability::Flushed);

private:
    std::string m_path;        // as the caller named it, for messages
    std::string m_targetPath;  // the file replaced, links followed
    std::string m_tempPath;    // empty once committed
    int m_fd = -1;
};

// The name of the temporary file of the `sequence`-th save of process `pid` to a target whose
// last component is `targetName`: "." + that name (cut to at most 64 bytes, on a character
// boundary) + ".nemra-save-" + 16 hexadecimal digits of a hash of the whole name + "-" + pid +
// "-" + sequence. At most 126 bytes, so any target name that fits a directory has one.
std::string SaveTemporaryName(std::string_view targetName, long pid, unsigned sequence);

// Whether `name` is the name SaveTemporaryName gives a temporary file of a save to
// `targetName`, for some process and sequence.
bool IsSaveTemporaryName(std::string_view name, std::string_view targetName);

}  // namespace nemra
