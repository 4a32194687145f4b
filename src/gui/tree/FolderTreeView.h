#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <optional>
#include <vector>

#include "catalog/Catalog.h"

namespace nemra {

// The left pane: the catalog's folder tree, or the category table as groups of document
// complexes. It shows what it is given and tells what the user chose; it knows no other pane.
class FolderTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget* parent = nullptr);

    // The catalog's folders: the root's item open and current, the others closed.
    void ShowFolders(Catalog& catalog);
    // The category table: a number below 10 heads a group, one of 10 or more goes into the
    // group before it; the category numbered 1 is current.
    void ShowComplexes(const CategoryTable& categories);
    bool ShowsFolders() const { return m_showsFolders; }

    // The folder of the current item; none while complexes are shown or no item is current.
    CatalogFolder* CurrentFolder() const;
    // The complex of the current item, while complexes are shown.
    std::optional<int> CurrentComplex() const;
    // Makes the folder's item the current one: its ancestors open and it scrolls into view.
    // False when the tree shows no item of the folder.
    bool SelectFolder(const CatalogFolder* folder);
    // Opens the folder's item, when the tree shows it.
    void ExpandFolder(const CatalogFolder* folder);
    // Opens the current item when it is closed, and closes it when it is open.
    void ToggleCurrentItem();
    // Scrolls the current item into view.
    void ScrollToCurrentItem();

    // What a tree item carries: its folder (while folders are shown).
    static CatalogFolder* ItemFolder(const QTreeWidgetItem* item);
    // The folder's item, made now with its siblings when the tree has not needed it yet;
    // valid only while the tree shows folders.
    static QTreeWidgetItem* FolderItem(const CatalogFolder* folder);

signals:
    // The user chose a folder or a complex: selected its item, or double-clicked it.
    void FolderChosen(CatalogFolder* folder);
    void ComplexChosen(int number);
    // Delete was pressed here.
    void DeletePressed();
    // Enter was pressed here: the menus name it as the key of their command for the pane.
    void OpenPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The folder's item, not yet in the tree. The items of its subfolders are made when it
    // is first opened or one of them is asked for: a tree shows few of its folders at once,
    // and a catalog may hold tens of thousands.
    QTreeWidgetItem* NewFolderItem(CatalogFolder* folder);
    // The items of the subfolders of a folder's item, unless they are there.
    void MakeChildItems(QTreeWidgetItem* item);
    // Every folder's item below this one.
    void MakeItemsBelow(QTreeWidgetItem* item);
    // Rebuilds every item with `fill`; no item no folder points at stays.
    template <typename Fill>
    void Refill(Fill fill);
    void OnSelectionChanged();
    void OnDoubleClicked();
    void Choose(QTreeWidgetItem* item);

    std::vector<QIcon> m_images;
    Catalog* m_catalog = nullptr;  // the catalog whose folders the items show
    bool m_showsFolders = true;
    bool m_filling = false;  // while the items are rebuilt, selecting one chooses nothing
};

}  // namespace nemra
