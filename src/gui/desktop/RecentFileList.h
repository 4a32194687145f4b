#pragma once

#include <QString>
#include <QStringList>

#include "present/RecentCatalogs.h"

class QSettings;

namespace nemra {

// The recently used catalog files (RecentCatalogs' rules), kept in the settings store under
// "Recent File List" as "File1", "File2", ...
class RecentFileList {
public:
    void Load(QSettings& settings);
    void Save(QSettings& settings) const;

    // Puts the file first; an entry for the same file moves up instead of doubling.
    void Add(const QString& path);
    QStringList Entries() const;

private:
    RecentCatalogs m_catalogs;
};

}  // namespace nemra
