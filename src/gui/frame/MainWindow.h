#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <optional>

#include "desktop/CommandTarget.h"
#include "list/SearchHistory.h"
#include "open/TempDirectory.h"

class QAction;
class QComboBox;
class QMenu;
class QSettings;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;

namespace nemra {

class FolderTreeView;
class CatalogFolder;
struct CatalogFile;
class CatalogDocument;
class FileListView;
class SearchBar;
class View;

// The main window: menu, keys, search bar and the splitter with the folder tree and the file
// list. It routes commands (active view, document, frame, application), keeps the program's
// switches and the run's unpacked files.
class MainWindow : public QMainWindow, public CommandTarget {
    Q_OBJECT
public:
    // `application` is the last target of the command route.
    MainWindow(CatalogDocument* document, CommandTarget* application, QWidget* parent = nullptr);
    ~MainWindow() override;

    FolderTreeView* FolderTree() const { return m_folderTree; }
    FileListView* FileList() const { return m_fileList; }
    SearchBar* GetSearchBar() const { return m_searchBar; }
    CatalogDocument* GetDocument() const { return m_document; }

    // Shows in the list the files of a tree item: a folder, or a complex while the check box
    // "Комплексы документов" is ticked. Nothing while m_holdFileList is set.
    void FillFileList(QTreeWidgetItem* item);
    // Returns the search bar's edited flag and clears it.
    bool TakeSearchTextEdited();

    // Stores the mode chosen at start-up; in viewing mode the Edit menu goes.
    void SetEditMode(bool editMode);
    // The editing mode (the switch "edit"), fixed at start-up.
    bool IsEditMode() const { return m_editMode; }
    // Whether "Комплексы документов" is ticked: the tree shows the category table.
    bool IsComplexes() const { return m_complexes; }

    // Commands sent to the frame (menu, key, search bar, posted): along the route, and only
    // when enabled.
    bool SendCommand(int id);
    // The same after the current handler has returned.
    void PostCommand(int id);
    // A command a view posts to itself: it goes to that view and the document only.
    void PostToView(View* view, int id);
    bool IsCommandEnabled(int id) const;

    // The window's layout between runs: its geometry (maximised or not), the splitter, and the
    // widths the user gave the list's columns. RestoreLayout is false when nothing is stored.
    void SaveLayout(QSettings& settings) const;
    bool RestoreLayout(QSettings& settings);

    // The pane that last had the keyboard focus.
    View* GetActiveView() const { return m_activeView; }
    void SetActiveView(View* view);

    // The menu item of a command in the menu bar (null when no menu shows it).
    QAction* MenuAction(int id) const;
    // Brings the enabled state of every menu item up to date, as before a menu shows.
    void UpdateMenuItems();

signals:
    // The window is about to close for good (the document let it).
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateMenus();
    void CreateShortcuts();
    void CreateClient();
    QAction* AddMenuItem(QMenu* menu, int id, const QString& text);

    // The caption: the document's title, " - ", and the application part, which takes the
    // document's frame title whenever that is not empty and keeps it otherwise.
    void OnUpdateFrameTitle();
    // Unticks "Комплексы документов" without updating the views: a catalog just opened is
    // shown in folders, so the list must take folders too.
    void ClearComplexes();

    // The search bar's commands.
    void OnSearch();
    void OnFindNext();
    void OnCombine();
    // Trims the text (code page 1251) in place; a text too short is refused with a message,
    // an accepted one goes into the history and the focus into the search box.
    bool CheckSearchText(std::string& text);
    void RememberSearchText(const std::string& text);
    void ReportNoMatch(const std::string& text);

    // ID_OPEN_SELECTED outside the tree: opens the selected document (archives unpacked
    // first); in editing mode it describes the selected file instead.
    void OnOpenSelected();
    // Editing mode: the selected file's description, then the list refilled in place.
    void EditSelectedFile(CatalogFolder& folder, CatalogFile& file);

    // The search commands over the content index, while "В текстах документов" is ticked.
    void SearchText(const std::string& text);
    void FindNextText(const std::string& text);
    // Shows a match of the next-name command: its folder in the tree and the list, and the
    // file folder->files[*fileIndex] selected in the list when a file matched.
    void ShowMatch(CatalogFolder* folder, std::optional<std::size_t> fileIndex);
    void UpdateTextSearch();
    // Where the content index of the open catalog lies (native).
    std::string IndexPath() const;

    void OnComplexes();
    void OnSearchFocus();
    void OnNextPane(int step);
    void UpdateSearchBar();
    void OnFocusChanged(QWidget* now);

    CatalogDocument* m_document;
    CommandTarget* m_application;
    QSplitter* m_splitter = nullptr;
    SearchBar* m_searchBar = nullptr;
    QComboBox* m_searchBox = nullptr;
    bool m_complexes = false;
    bool m_editMode = false;
    // While set, FillFileList does nothing (the combine command selects in the tree alone).
    bool m_holdFileList = false;
    // Every file unpacked during the run; deleted when the frame goes.
    TempDirectory m_tempFiles;
    FolderTreeView* m_folderTree = nullptr;
    FileListView* m_fileList = nullptr;
    View* m_activeView = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_editMenu = nullptr;
    QString m_title;
    std::multimap<int, QAction*> m_menuActions;
    SearchHistory m_history;
    // Commands running now: a modal dialog or message box of one of them runs the event loop,
    // and a command posted before it opened must not run inside it.
    int m_commandDepth = 0;
};

}  // namespace nemra
