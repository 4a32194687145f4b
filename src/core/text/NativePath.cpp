/*
 * Turns catalog paths into native ones and finds names on disk whose letter case differs. Both
 * ResolveNativePath and OpenRealDirectory try the exact spelling first and read the directory only
 * when that is missing, sharing one matching loop. The first works on path strings and returns a
 * path even if parts are missing; the second goes from descriptor to descriptor and stops at the
 * first failure.
 */
#include "text/NativePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// lstat looks at the entry itself, so a symbolic link counts as existing even when its target is
// gone.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of the open directory `d` whose name folds equal to `component`; empty when there
// is none. Closes `d`.
std::string FindNoCase(DIR* d, std::string_view component) {
    if (!d)
        return {};
    bool exact = false;
    const std::string wanted = Utf8ToCp1251(component, &exact);
    std::string found;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        bool nameExact = false;
        const std::string name1251 = Utf8ToCp1251(name, &nameExact);
        // Folding is used only if both names fit code page 1251. Otherwise different characters
        // would all have become "?" and matched each other, so the bytes must be equal.
        if (exact && nameExact ? EqualsNoCase(name1251, wanted) : name == component) {
            found = name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string FindNoCase(const std::string& dir, std::string_view component) {
    return FindNoCase(::opendir(dir.empty() ? "." : dir.c_str()), component);
}

// The same in the directory open as `dirFd`, which stays open.
std::string FindNoCaseAt(int dirFd, std::string_view component) {
    // Opening "." anew gives a separate read position, which a duplicated descriptor would share
    // with `dirFd`. From fdopendir on, closedir closes it.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return {};
    }
    return FindNoCase(d, component);
}

}  // namespace

std::string CatalogPathToNative(std::string_view catalogPath) {
    std::string native = Cp1251ToUtf8(catalogPath);
    for (char& c : native) {
        // Safe after the conversion, since no byte of a multi-byte UTF-8 character equals a
        // backslash.
        if (c == '\\')
            c = '/';
    }
    return native;
}

std::string ResolveNativePath(const std::string& nativePath) {
    if (nativePath.empty() || Exists(nativePath))
        return nativePath;
    std::string resolved;
    size_t pos = 0;
    if (nativePath[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    bool lost = false;  // once a component is missing, the rest is kept as given
    while (pos <= nativePath.size()) {
        const size_t slash = nativePath.find('/', pos);
        const size_t end = slash == std::string::npos ? nativePath.size() : slash;
        const std::string_view component(nativePath.data() + pos, end - pos);
        std::string base = resolved;
        if (!base.empty() && base.back() != '/')
            base += '/';
        std::string next = base + std::string(component);
        // With "data/readme.txt" on disk, "Data/README.TXT" first becomes "data", and the next
        // name is then looked for inside "data". Empty components, "." and ".." are not looked up.
        if (!lost && !component.empty() && component != "." && component != ".." && !Exists(next)) {
            const std::string match = FindNoCase(resolved, component);
            if (match.empty()) {
                lost = true;
            } else {
                next = base + match;
            }
        }
        resolved = std::move(next);
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
        if (pos == nativePath.size()) {
            resolved += '/';
            break;
        }
    }
    return resolved;
}

void AppendNativeDirectory(std::string& path, std::string_view name) {
    path += name;
    if (!path.empty() && path.back() != '/')
        path += '/';
}

bool IsPathComponent(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

// The caller owns the descriptor returned. Each name should be a single component, since
// O_NOFOLLOW covers only the last part of a path.
int OpenRealDirectory(const std::string& root, const std::vector<std::string>& names,
                      std::string& path) {
    path.clear();
    AppendNativeDirectory(path, root);
    int fd = ::open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; i < names.size() && fd >= 0; ++i) {
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        std::string name = names[i];
        int next = ::openat(fd, name.c_str(), kFlags);
        // Only a missing name is looked up in another case; an entry that exists but cannot be
        // opened ends the walk.
        if (next < 0 && errno == ENOENT) {
            const std::string match = FindNoCaseAt(fd, name);
            if (!match.empty()) {
                name = match;
                next = ::openat(fd, name.c_str(), kFlags);
            } else {
                // The directory search may have changed errno, so the reason for the failure is
                // set again.
                errno = ENOENT;
            }
        }
        // With O_NOFOLLOW a link as the name opened is ELOOP: to a reader it is no directory.
        const int error = next < 0 && errno == ELOOP ? ENOTDIR : errno;
        ::close(fd);
        fd = next;
        // close may change errno, so the value saved before it is restored.
        errno = error;
        AppendNativeDirectory(path, name);
    }
    // Empty only when `root` is empty and no name was added, which means the current directory.
    if (path.empty())
        path = "./";
    return fd;
}

}  // namespace nemra
