#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace nemra {

// The catalog files opened or saved last, newest first, for a front end to offer again (the
// window's File menu): each file once, named by its absolute path, at most kLimit of them.
class RecentCatalogs {
public:
    static constexpr std::size_t kLimit = 4;

    // Puts the file first: `path` (native, UTF-8) made absolute against the working directory
    // and without "." and ".." steps; an entry for the same path moves up instead of doubling,
    // and the oldest goes beyond the bound. An empty path changes nothing.
    void Add(const std::string& path);

    // Starts again from paths saved newest first: empty or relative ones and repeats are
    // passed over, and at most kLimit are kept.
    void Restore(const std::vector<std::string>& saved);

    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

}  // namespace nemra
