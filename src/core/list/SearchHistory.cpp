/*
 * Keeps the list of recent search texts by linear scans that ignore case, putting new texts in
 * front and saved ones behind in their saved order.
 */
#include "list/SearchHistory.h"

#include <algorithm>

#include "list/SearchText.h"
#include "text/CaseFolding.h"

namespace nemra {
namespace {

bool Holds(const std::vector<std::string>& entries, std::string_view text) {
    return std::any_of(entries.begin(), entries.end(),
                       [text](const std::string& entry) { return EqualsNoCase(entry, text); });
}

}  // namespace

bool SearchHistory::Remember(std::string_view text) {
    if (Holds(m_entries, text))
        return false;
    m_entries.insert(m_entries.begin(), std::string(text));
    // One insertion adds one entry, so a single removal restores the bound.
    if (m_entries.size() > kLimit)
        m_entries.pop_back();
    return true;
}

void SearchHistory::Restore(const std::vector<std::string>& saved) {
    m_entries.clear();
    for (const std::string& entry : saved) {
        // Counts entries kept, not read, so passed-over ones take no place.
        if (m_entries.size() == kLimit)
            break;
        std::string text = entry;
        // Without the cast, Cyrillic bytes (0x80 and up) would be negative where char is signed
        // and pass for control characters.
        const bool control = std::any_of(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
        });
        if (control || !CheckSearchText(text) || text != entry || Holds(m_entries, text))
            continue;
        m_entries.push_back(std::move(text));
    }
}

}  // namespace nemra
