#pragma once

#include <QString>
#include <QStringList>

class QSettings;

namespace nemra {

// The recently used catalog files, newest first, at most `size` of them, kept in the settings
// store under "Recent File List" as "File1", "File2", ...
class RecentFileList {
public:
    explicit RecentFileList(int size = 4);

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // Puts the file first; an entry for the same file moves up instead of doubling.
    void Add(const QString& path);
    const QStringList& Entries() const { return m_entries; }

private:
    int m_size;
    QStringList m_entries;
};

}  // namespace nemra
