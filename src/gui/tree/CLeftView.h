#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "framework/View.h"

namespace nemra {

class CatalogFolder;
class CMainFrame;
class CNemraDoc;

// The left pane: the catalog's folder tree (folder mode) or the category table as groups of
// document complexes (complexes mode).
class CLeftView : public QTreeWidget, public View {
    Q_OBJECT
public:
    CLeftView(CMainFrame* frame, QWidget* parent = nullptr);

    // 1 while the tree shows folders, 0 while it shows complexes.
    int m_bFolderMode = 1;

    CNemraDoc* GetDocument() const;
    CMainFrame* Frame() const { return m_frame; }

    // Hint 0: folders; any other hint: complexes.
    void OnUpdate(View* sender, int hint) override;
    QWidget* Widget() override { return this; }

    // What a tree item carries: its folder (folder mode) or its complex number.
    static CatalogFolder* ItemFolder(const QTreeWidgetItem* item);
    static int ItemComplex(const QTreeWidgetItem* item);
    // The folder's item; valid only while the tree shows folders.
    static QTreeWidgetItem* FolderItem(const CatalogFolder* folder);

    // Makes the folder's item the current one: its ancestors open and it scrolls into view.
    void SelectFolder(const CatalogFolder* folder);

    // Command 32771 here: outside editing mode or with complexes shown it opens or closes
    // the selected item.
    void OnEditFolder();

    // Editing mode, folders shown: command 32875 reads the selected folder's directory from
    // disk; command 32873 deletes the selected folder (never the root) after asking.
    void OnReadCatalog();
    void OnDeleteFolder();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* AddFolderItems(CatalogFolder* folder, QTreeWidgetItem* parent);
    void FillFolders();
    void FillComplexes();
    void OnSelChanged(QTreeWidgetItem* selected);
    void OnDblClk(QTreeWidgetItem* item);
    void ReportSkippedNames(const std::vector<std::string>& paths);

    CMainFrame* m_frame;
    std::vector<QIcon> m_imageList;
};

}  // namespace nemra
