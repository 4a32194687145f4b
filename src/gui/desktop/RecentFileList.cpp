/*
 * Carries the recent-file list between the settings store and a RecentCatalogs object, which holds
 * the entries and their order. Load and Save count keys from one, so entries[0] is stored as
 * File1.
 */
#include "desktop/RecentFileList.h"

#include <QSettings>

namespace nemra {

namespace {
const char* const kSection = "Recent File List";
}

void RecentFileList::Load(QSettings& settings) {
    std::vector<std::string> saved;
    settings.beginGroup(kSection);
    // A missing key yields an empty string, so Restore gets kLimit strings however few were saved.
    for (std::size_t i = 1; i <= RecentCatalogs::kLimit; ++i)
        saved.push_back(settings.value(QStringLiteral("File%1").arg(i)).toString().toStdString());
    settings.endGroup();
    m_catalogs.Restore(saved);
}

void RecentFileList::Save(QSettings& settings) const {
    const std::vector<std::string>& entries = m_catalogs.Entries();
    settings.beginGroup(kSection);
    for (std::size_t i = 1; i <= RecentCatalogs::kLimit; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // Keys beyond the end are removed, or a shortened list would leave old paths behind: with
        // two entries, File3 and later go.
        if (i <= entries.size())
            settings.setValue(key, QString::fromStdString(entries[i - 1]));
        else
            settings.remove(key);
    }
    settings.endGroup();
}

void RecentFileList::Add(const QString& path) {
    m_catalogs.Add(path.toStdString());
}

QStringList RecentFileList::Entries() const {
    QStringList entries;
    for (const std::string& path : m_catalogs.Entries())
        entries.append(QString::fromStdString(path));
    return entries;
}

}  // namespace nemra
