#pragma once

#include <string>
#include <vector>

namespace nemra {

// The private directory of one run, where archives are unpacked, and the owner of every file
// unpacked into it.
//
// The directory is created on first use, with mode 0700 so that no other user can place or
// read files there, inside the directory that "TEMP" names (else "TMPDIR", else /tmp). When
// the owner is destroyed it deletes every recorded file, then every recorded directory, the
// deepest first, and then the private directory itself; failures are ignored (a file still
// open elsewhere, or one the user put there, simply stays). The window keeps one owner for
// the whole run; nemra-cli calls Keep() so that what it unpacked stays for its caller.
class TempDirectory {
public:
    TempDirectory() = default;
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Where the private directory goes: "TEMP", else "TMPDIR", else "/tmp", always ending in
    // "/" (a separator already there is not doubled). Empty variables count as unset.
    static std::string BaseDirectory();

    // The private directory, ending in "/", created on the first call. Empty when it cannot be
    // created (the base directory is missing or not writable); a later call tries again.
    const std::string& Path();

    // Records a file for deletion. The same path may be recorded twice.
    void AddFile(std::string path);
    // Records a directory that was created below the private directory.
    void AddDirectory(std::string path);

    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<std::string>& Directories() const { return directories_; }

    // Forgets everything: nothing is deleted at destruction.
    void Keep();

private:
    std::string path_;
    std::vector<std::string> files_;
    std::vector<std::string> directories_;
};

}  // namespace nemra
