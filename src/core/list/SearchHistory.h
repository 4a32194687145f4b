#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nemra {

// The accepted search texts of this run, newest first, no two equal ignoring case
// (code page 1251), without limit. Not saved. The search box's drop-down list mirrors it.
class SearchHistory {
public:
    // Adds an accepted (trimmed) text. When an entry equal to it ignoring case exists,
    // nothing changes (that entry keeps its place and spelling) and the result is false;
    // otherwise the text becomes the first entry and the result is true, so the caller
    // inserts it at the top of the drop-down list.
    bool Remember(std::string_view text);

    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

}  // namespace nemra
