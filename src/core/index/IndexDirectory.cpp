/*
 * Judges a directory before Xapian is given it, makes a new one, and works out why a write was
 * refused. InspectIndexPlace does the judging: it either names the state of the place or throws at
 * the first entry it will not accept. RequireIndexDatabase narrows that to one acceptable state,
 * and OpenIndexReader calls it before a Xapian handle exists. WriteRefusal returns its IndexError
 * instead of throwing it, so the caller must throw or use it.
 */
#include "index/IndexDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace nemra {
namespace {

using Kind = IndexError::Kind;

// The files of a glass database; the lock file is made by the first writer.
constexpr const char* kGlassMarker = "iamglass";
constexpr const char* kStubFile = "XAPIANDB";
constexpr const char* kLockFile = "flintlock";

// The number itself is the fallback, so a user id 1042 with no account entry gives "1042". The
// entry's strings live in the local buffer, hence the return by value.
std::string OwnerName(uid_t uid) {
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

// A failed statvfs counts as "not read-only", which lets WriteRefusal go on to its checks of owner
// and permission.
bool OnReadOnlyFileSystem(const std::string& path) {
    struct statvfs vfs {};
    return ::statvfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

}  // namespace

IndexPlace InspectIndexPlace(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // ENOTDIR means that a parent in the path is a file, so nothing can lie at the path
        // itself.
        if (errno == ENOENT || errno == ENOTDIR)
            return IndexPlace::Missing;
        throw IndexError(Kind::Damaged, path, {}, errno);
    }
    if (!S_ISDIR(st.st_mode))
        throw IndexError(Kind::NotADirectory, path);
    // Closes the listing on every way out, including the throws in the loop. A null handle is
    // never passed to closedir.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(path.c_str()), &::closedir);
    DIR* const dir = listing.get();
    if (!dir)
        throw IndexError(Kind::Damaged, path, {}, errno);
    std::size_t entries = 0;
    bool glass = false;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared on every pass because other calls in the loop may leave a value behind.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0)
                throw IndexError(Kind::Damaged, path, {}, errno);
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Counted before the entry is examined, so a huge directory costs a bounded amount of
        // work: entry 64 is still looked at, entry 65 throws.
        if (++entries > kMaxIndexEntries)
            throw IndexError(Kind::TooManyEntries, path, std::to_string(kMaxIndexEntries));
        if (name == kStubFile)
            throw IndexError(Kind::StubFile, path, name);
        // "iamchert" is refused here, while "iamglass" passes on to the checks below.
        if (name.compare(0, 3, "iam") == 0 && name != kGlassMarker)
            throw IndexError(Kind::OtherBackend, path, name);
        // Looks at the entry itself, relative to the directory already open, so a symbolic link
        // shows up as a link and is refused. An entry that cannot be examined is refused the same
        // way.
        struct stat entrySt {};
        if (::fstatat(::dirfd(dir), entry->d_name, &entrySt, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(entrySt.st_mode)) {
            throw IndexError(Kind::StrangeEntry, path, name);
        }
        // Set only after the regular-file check, so a link or directory named like the marker
        // never counts as a database.
        glass = glass || name == kGlassMarker;
    }
    if (entries == 0)
        return IndexPlace::Empty;
    if (!glass)
        throw IndexError(Kind::NoDatabase, path);
    return IndexPlace::Database;
}

void RequireIndexDatabase(const std::string& path) {
    switch (InspectIndexPlace(path)) {
        case IndexPlace::Missing:
            // The missing state carries no error number of its own, so ENOENT supplies the reason.
            throw IndexError(Kind::Damaged, path, {}, ENOENT);
        case IndexPlace::Empty:
            throw IndexError(Kind::EmptyDirectory, path);
        case IndexPlace::Database:
            break;
    }
}

Xapian::Database OpenIndexReader(const std::string& path) {
    // Outside the try block: its IndexError reaches the caller with its own kind, and only
    // Xapian's errors are turned into Damaged.
    RequireIndexDatabase(path);
    try {
        return Xapian::Database(path, Xapian::DB_BACKEND_GLASS);
    } catch (const Xapian::Error& e) {
        throw IndexError(Kind::Damaged, path, e.get_msg());
    }
}

void MakeIndexDirectory(const std::string& path) {
    // An existing name counts as success without a look at what it is; InspectIndexPlace is what
    // tells a directory from a file.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
        return;
    if (errno == EROFS)
        throw IndexError(Kind::ReadOnlyPlace, path);
    throw IndexError(Kind::CannotCreate, path, {}, errno);
}

IndexError WriteRefusal(const std::string& path) {
    if (OnReadOnlyFileSystem(path))
        return IndexError(Kind::ReadOnlyPlace, path);
    // The directory must take new files, the lock file must open for writing.
    const std::pair<std::string, int> needed[] = {{path, W_OK | X_OK},
                                                  {path + "/" + kLockFile, W_OK}};
    // The directory comes first, then the lock file, and the first one that refuses decides the
    // answer. AT_EACCESS tests the effective user, the same identity the owner is compared with
    // below.
    for (const auto& [file, mode] : needed) {
        struct stat st {};
        // A lock file that does not exist yet is no obstacle, so a failed lstat moves on.
        if (::lstat(file.c_str(), &st) != 0 ||
            ::faccessat(AT_FDCWD, file.c_str(), mode, AT_EACCESS) == 0) {
            continue;
        }
        if (errno == EROFS)
            return IndexError(Kind::ReadOnlyPlace, path);
        if (st.st_uid != ::geteuid())
            return IndexError(Kind::OtherOwner, path, OwnerName(st.st_uid));
        return IndexError(Kind::NoPermission, path);
    }
    // Reached by elimination: nothing above explains the refusal, which leaves a lock held by
    // another writer.
    return IndexError(Kind::Locked, path);
}

}  // namespace nemra
