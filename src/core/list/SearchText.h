#pragma once

#include <string>
#include <string_view>

namespace nemra {

// The check every search command makes of the search text (code page 1251 bytes).

// `text` without leading and trailing blanks, tabs, line feeds, vertical tabs, form feeds
// and carriage returns.
std::string_view TrimSearchText(std::string_view text);

// Trims `text` in place and tells whether it is worth searching for: at least 3 characters
// must remain. On false the caller says so (SearchTextTooShortMessage) and neither searches
// nor remembers the text; on true it remembers the text (SearchHistory).
bool CheckSearchText(std::string& text);

}  // namespace nemra
