#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nemra {

// The private directory of one run, where archives are unpacked, and the owner of every file
// unpacked into it.
//
// The directory is made when something is first unpacked, with mode 0700 so that no other
// user can place or read files there, inside the directory that "TEMP" names (else "TMPDIR",
// else /tmp). It is held open from the moment it is made, and everything is created and
// deleted relative to that descriptor: where others may rename entries of TEMP, swapping the
// directory for a link redirects nothing. When the owner is destroyed it deletes every
// recorded file, then every recorded directory, the deepest first, and then the private
// directory itself; failures are ignored (a file still open elsewhere, or one the user put
// there, simply stays). The window keeps one owner for the whole run; nemra-cli calls Keep()
// so that what it unpacked stays for its caller.
//
// A run that is killed or crashes leaves its directory behind, often with an unpacked
// document in it. The owner holds a lock on its directory while it lives, and the first Make
// of a process removes such leftovers (RemoveStale) before it makes its own.
class TempDirectory {
public:
    // A leftover changed more recently than this is passed over: it may be one another run has
    // only just made, or one of a run that holds no lock.
    static constexpr std::chrono::seconds kStaleAge{10 * 60};

    TempDirectory() = default;
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Where the private directory goes: "TEMP", else "TMPDIR", else "/tmp", always ending in
    // "/" (a separator already there is not doubled). Empty variables count as unset.
    static std::string BaseDirectory();

    // Makes the private directory unless it is there already. False when it cannot be made,
    // or when what its name leads to right after is not the directory made (a directory of
    // this user, mode 0700); a later call tries again.
    bool Make();

    // The private directory, ending in "/"; empty until it is made.
    const std::string& Path() const { return m_path; }
    // The private directory held open; -1 until it is made.
    int Descriptor() const { return m_fd; }
    // Whether Path() still leads to the directory held.
    bool InPlace() const;

    // Records a file by its path below the private directory. The same path may be recorded
    // twice.
    void AddFile(std::string path);
    // Records that the last `count` directories along `path` (below the private directory)
    // were created: "a/b/c" with 2 stands for "a/b/c" and "a/b".
    void AddDirectories(std::string path, std::size_t count);

    // The recorded files, below the private directory.
    const std::vector<std::string>& Files() const { return m_files; }

    // Forgets everything: nothing is deleted at destruction, and the directory is marked as
    // given away (a file ".nemra-kept" in it), so that RemoveStale never takes it.
    void Keep();

    // Removes from `base` (as BaseDirectory gives it) the directories killed or crashed runs
    // left: only what Make names so ("nemra-" and six letters or digits), a real directory of
    // this user with mode 0700, not kept, unchanged for `minimumAge`, and locked by no owner,
    // so never one in use. Its contents go with it, nothing in it followed. Returns how many
    // were removed; a leftover that cannot be removed stays.
    static std::size_t RemoveStale(const std::string& base,
                                   std::chrono::seconds minimumAge = kStaleAge);

private:
    struct Created {
        std::string path;
        std::size_t count;
    };

    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::vector<std::string> m_files;
    std::vector<Created> m_directories;  // in the order they were made
};

}  // namespace nemra
