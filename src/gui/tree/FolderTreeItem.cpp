/*
 * Answers text, image and folder for column 0 from the item's own fields, leaving other roles and
 * columns to the base item.
 */
#include "tree/FolderTreeItem.h"

namespace nemra {

FolderTreeItem::FolderTreeItem(CatalogFolder* folder, QString text, QIcon icon)
    : QTreeWidgetItem(UserType),
      m_folder(folder),
      m_text(std::move(text)),
      m_icon(std::move(icon)) {}

QVariant FolderTreeItem::data(int column, int role) const {
    if (column != 0)
        return QTreeWidgetItem::data(column, role);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The base item's stored text is bypassed, so setText() would not change what is
            // shown.
            return m_text;
        case Qt::DecorationRole:
            return m_icon;
        case kFolderRole:
            // Readers must cast back to CatalogFolder*, the exact type stored here.
            return QVariant::fromValue(static_cast<void*>(m_folder));
        default:
            return QTreeWidgetItem::data(column, role);
    }
}

}  // namespace nemra
