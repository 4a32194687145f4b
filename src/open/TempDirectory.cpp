#include "open/TempDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace nemra {

TempDirectory::~TempDirectory() {
    for (const std::string& file : files_)
        ::unlink(file.c_str());
    // Deeper directories first: a longer path below the same parent is never its ancestor.
    std::vector<std::string> dirs = directories_;
    std::stable_sort(dirs.begin(), dirs.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    for (const std::string& dir : dirs)
        ::rmdir(dir.c_str());
    if (!path_.empty())
        ::rmdir(path_.c_str());
}

std::string TempDirectory::BaseDirectory() {
    std::string base;
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            base = value;
            break;
        }
    }
    if (base.empty())
        base = "/tmp";
    if (base.back() != '/')
        base += '/';
    return base;
}

const std::string& TempDirectory::Path() {
    if (path_.empty()) {
        std::string pattern = BaseDirectory() + "nemra-XXXXXX";
        // mkdtemp creates the directory with mode 0700 and a name no one else can predict.
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern + '/';
    }
    return path_;
}

void TempDirectory::AddFile(std::string path) {
    files_.push_back(std::move(path));
}

void TempDirectory::AddDirectory(std::string path) {
    directories_.push_back(std::move(path));
}

void TempDirectory::Keep() {
    files_.clear();
    directories_.clear();
    path_.clear();
}

}  // namespace nemra
