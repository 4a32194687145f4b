#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nemra {

// The accepted search texts, newest first, no two equal ignoring case (code page 1251), at
// most kLimit of them: the oldest goes when a new one would pass the bound. The search box's
// drop-down list mirrors it, and it is kept between runs (Restore from what was saved).
class SearchHistory {
public:
    static constexpr std::size_t kLimit = 50;

    // Adds an accepted (trimmed) text. When an entry equal to it ignoring case exists,
    // nothing changes (that entry keeps its place and spelling) and the result is false;
    // otherwise the text becomes the first entry and the result is true, so the caller
    // inserts it at the top of the drop-down list (and drops the list's last entry when it
    // holds more than Entries() now does).
    bool Remember(std::string_view text);

    // Starts again from texts saved newest first: each is taken as a search would take it,
    // so a text that is not trimmed, too short to search, holds a control character or
    // repeats one before it ignoring case is passed over, and at most kLimit are kept.
    void Restore(const std::vector<std::string>& saved);

    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

}  // namespace nemra
