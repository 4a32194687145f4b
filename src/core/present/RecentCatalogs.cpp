/*
 * Keeps a bounded newest-first list without repeats, comparing entries as plain text.
 */
#include "present/RecentCatalogs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace nemra {

void RecentCatalogs::Add(const std::string& path) {
    if (path.empty())
        return;
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // If the path cannot be made absolute, it is kept as given and only normalized.
    if (error)
        full = path;
    const std::string entry = full.lexically_normal().string();
    // Normalizing comes first, so "/a/./b" finds and replaces an existing "/a/b".
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), entry), m_entries.end());
    m_entries.insert(m_entries.begin(), entry);
    if (m_entries.size() > kLimit)
        m_entries.resize(kLimit);
}

void RecentCatalogs::Restore(const std::vector<std::string>& saved) {
    m_entries.clear();
    for (const std::string& path : saved) {
        // Counts kept entries, so passed-over paths do not use up the limit.
        if (m_entries.size() == kLimit)
            break;
        if (path.empty() || !std::filesystem::path(path).is_absolute() ||
            std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end())
            continue;
        m_entries.push_back(path);
    }
}

}  // namespace nemra
