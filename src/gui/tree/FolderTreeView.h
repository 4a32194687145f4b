#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "desktop/View.h"

namespace nemra {

class CatalogFolder;
class MainWindow;
class CatalogDocument;

// The left pane: the catalog's folder tree (folder mode) or the category table as groups of
// document complexes (complexes mode).
class FolderTreeView : public QTreeWidget, public View {
    Q_OBJECT
public:
    FolderTreeView(MainWindow* frame, QWidget* parent = nullptr);

    CatalogDocument* GetDocument() const;
    MainWindow* Frame() const { return m_frame; }
    // Whether the tree shows folders (else the category table, as complexes).
    bool IsFolderMode() const { return m_folderMode != 0; }

    // Hint 0: folders; any other hint: complexes.
    void OnUpdate(View* sender, int hint) override;
    QWidget* Widget() override { return this; }

    // What a tree item carries: its folder (folder mode) or its complex number.
    static CatalogFolder* ItemFolder(const QTreeWidgetItem* item);
    static int ItemComplex(const QTreeWidgetItem* item);
    // The folder's item, made now with its siblings when the tree has not needed it yet;
    // valid only while the tree shows folders.
    static QTreeWidgetItem* FolderItem(const CatalogFolder* folder);

    // The folder of the current item; none in complexes mode or without a current item.
    CatalogFolder* CurrentFolder() const;
    // Makes the folder's item the current one: its ancestors open and it scrolls into view.
    // False when the tree shows no item of the folder.
    bool SelectFolder(const CatalogFolder* folder);
    // Opens the folder's item, when the tree shows it.
    void ExpandFolder(const CatalogFolder* folder);

    // ID_OPEN_SELECTED here: in editing mode with folders shown it describes the selected
    // folder; otherwise it opens or closes the selected item.
    void OnEditFolder();

    // Editing mode, folders shown: ID_READ_CATALOG reads the selected folder's directory from
    // disk; ID_DELETE deletes the selected folder (never the root) after asking.
    void OnReadCatalog();
    void OnDeleteFolder();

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
    void FillFolders();
    void FillComplexes();
    void OnSelChanged(QTreeWidgetItem* selected);
    void OnDblClk(QTreeWidgetItem* item);
    void ReportSkippedNames(const std::vector<std::string>& paths);

    MainWindow* m_frame;
    std::vector<QIcon> m_images;
    int m_folderMode = 1;        // 1 while the tree shows folders, 0 while it shows complexes
    bool m_fillingTree = false;  // while the items are rebuilt, selecting one fills no list
};

}  // namespace nemra
