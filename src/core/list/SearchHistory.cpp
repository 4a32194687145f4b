#include "list/SearchHistory.h"

#include "text/CaseFolding.h"

namespace nemra {

bool SearchHistory::Remember(std::string_view text) {
    for (const std::string& entry : m_entries) {
        if (EqualsNoCase(entry, text))
            return false;
    }
    m_entries.insert(m_entries.begin(), std::string(text));
    return true;
}

}  // namespace nemra
