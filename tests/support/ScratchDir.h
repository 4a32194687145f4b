#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace nemra {

// A directory of its own for one test, removed afterwards, with "TEMP" pointing into it while
// it lives (the previous value is put back).
class ScratchDir {
public:
    ScratchDir() {
        std::filesystem::create_directory(Temp());
        std::filesystem::create_directory(In());
        for (const char* name : {"TEMP", "TMPDIR"}) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("TEMP", Temp().c_str(), 1);
    }
    ~ScratchDir() {
        const char* names[] = {"TEMP", "TMPDIR"};
        for (size_t i = 0; i < 2; ++i) {
            if (m_saved[i]) {
                ::setenv(names[i], m_saved[i]->c_str(), 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Root() const { return m_root.Path(); }
    // What "TEMP" names during the test.
    std::string Temp() const { return Root() + "/temp"; }
    // Where the test puts its archives.
    std::string In() const { return Root() + "/in"; }

    std::string Put(const std::string& name, const std::string& bytes) const {
        const std::string path = In() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Every path below `dir`, relative to it, directories ending in "/".
    static std::set<std::string> Tree(const std::string& dir) {
        std::set<std::string> paths;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::string rel = std::filesystem::relative(it->path(), dir).string();
            if (it->is_directory() && !it->is_symlink())
                rel += '/';
            paths.insert(rel);
        }
        return paths;
    }

    static std::string Read(const std::string& path) { return TempDir::Read(path); }

private:
    TempDir m_root;  // removed after the variables are put back
    std::vector<std::optional<std::string>> m_saved;
};

}  // namespace nemra
