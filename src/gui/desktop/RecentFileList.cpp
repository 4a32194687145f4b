#include "desktop/RecentFileList.h"

#include <QFileInfo>
#include <QSettings>

namespace nemra {

namespace {
const char* const kSection = "Recent File List";
}

RecentFileList::RecentFileList(int size) : m_size(size) {}

void RecentFileList::Load(QSettings& settings) {
    m_entries.clear();
    settings.beginGroup(kSection);
    for (int i = 1; i <= m_size; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty())
            m_entries.append(path);
    }
    settings.endGroup();
}

void RecentFileList::Save(QSettings& settings) const {
    settings.beginGroup(kSection);
    for (int i = 1; i <= m_size; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_entries.size())
            settings.setValue(key, m_entries.at(i - 1));
        else
            settings.remove(key);
    }
    settings.endGroup();
}

void RecentFileList::Add(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    m_entries.removeAll(full);
    m_entries.prepend(full);
    while (m_entries.size() > m_size)
        m_entries.removeLast();
}

}  // namespace nemra
