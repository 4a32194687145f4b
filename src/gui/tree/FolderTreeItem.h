#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>

namespace nemra {

class CatalogFolder;

// A folder's item in the tree: its text, image and folder held as plain members rather than
// as a list of variants per role, so that a tree of tens of thousands of folders is one
// allocation per item to build and to free.
class FolderTreeItem : public QTreeWidgetItem {
public:
    // The role under which the item gives its folder (a void*).
    static constexpr int kFolderRole = Qt::UserRole;

    FolderTreeItem(CatalogFolder* folder, QString text, QIcon icon);

    QVariant data(int column, int role) const override;

    CatalogFolder* Folder() const { return m_folder; }

private:
    CatalogFolder* m_folder;
    QString m_text;
    QIcon m_icon;
};

}  // namespace nemra
