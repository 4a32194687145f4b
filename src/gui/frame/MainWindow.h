#pragma once

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "index/TextMarks.h"
#include "list/SearchHistory.h"
#include "open/TempDirectory.h"

class QAbstractItemView;
class QAction;
class QComboBox;
class QMenu;
class QSettings;
class QSplitter;

namespace nemra {

class CatalogDocument;
class CatalogFolder;
class CatalogFile;
class DocumentTextView;
class FileListView;
class StoredTexts;
struct FileRef;
class FolderTreeView;
class SearchBar;

// The main window: menus, keys, the search bar and the splitter with the folder tree and the
// file list. It is the one class that knows the document and both panes: it wires the
// document's signals to the panes, carries out every command (a QAction each) on the pane or
// the document it concerns, keeps the program's switches and the run's unpacked files.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(CatalogDocument* document, QWidget* parent = nullptr);
    ~MainWindow() override;

    FolderTreeView* FolderTree() const { return m_folderTree; }
    FileListView* FileList() const { return m_fileList; }
    DocumentTextView* DocumentText() const { return m_documentText; }
    SearchBar* GetSearchBar() const { return m_searchBar; }
    CatalogDocument* GetDocument() const { return m_document; }

    // Stores the mode chosen at start-up; in viewing mode the Edit menu goes.
    void SetEditMode(bool editMode);
    // The editing mode (the switch "edit"), fixed at start-up.
    bool IsEditMode() const { return m_editMode; }
    // Whether "Комплексы документов" is ticked: the tree shows the category table.
    bool IsComplexes() const { return m_complexes; }

    // Opens the catalog at `path` in place of the open one and says why when it cannot.
    bool OpenCatalog(const QString& path);
    // The same after offering to save the open catalog when it is modified.
    bool ReplaceCatalog(const QString& path);

    // The window's layout between runs: its geometry (maximised or not), the splitter, and the
    // widths the user gave the list's columns. RestoreLayout is false when nothing is stored.
    void SaveLayout(QSettings& settings) const;
    bool RestoreLayout(QSettings& settings);
    // The recently used catalogs, newest first, which editing mode's File menu offers.
    void ShowRecentCatalogs(const QStringList& paths);

    // The search box's history, kept between runs.
    void SaveSearchHistory(QSettings& settings) const;
    void RestoreSearchHistory(QSettings& settings);

    // Gives the folder tree the keyboard focus, as at start-up.
    void FocusFolderTree();

    // Sets every command's enabled state from the window's state: the mode, the pane that has
    // the focus, whether complexes are shown and a catalog file is open.
    void UpdateActions();

signals:
    // The window is about to close for good (the document let it).
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The pane the keyboard last was in: the commands Delete, "Посмотреть..." and
    // "Редактировать..." act on it.
    enum class Pane { FolderTree, FileList };

    // Every command of the window.
    struct Actions {
        QAction* exit = nullptr;
        QAction* insert = nullptr;
        QAction* remove = nullptr;
        QAction* edit = nullptr;
        QAction* readFolder = nullptr;
        QAction* readCategories = nullptr;
        QAction* indexTexts = nullptr;
        QAction* openCatalog = nullptr;
        QAction* save = nullptr;
        QAction* saveAs = nullptr;
        QAction* searchFocus = nullptr;
        QAction* view = nullptr;
        QAction* manual = nullptr;
        QAction* about = nullptr;
        QAction* search = nullptr;
        QAction* findNext = nullptr;
        QAction* combine = nullptr;
        QAction* nextPane = nullptr;
        QAction* previousPane = nullptr;
        QAction* documentText = nullptr;
        QAction* nextMark = nullptr;
        QAction* previousMark = nullptr;
        // The context menu's, as a file manager has them.
        QAction* open = nullptr;
        QAction* copyPath = nullptr;
        QAction* showInFolder = nullptr;
        QAction* describe = nullptr;
    };

    void CreateActions();
    void CreateMenus();
    void CreateClient();
    // The pane of the selected document's text below the file list.
    void CreateDocumentText(QWidget* client);
    void ConnectDocument();
    void ConnectPanes();
    // A command of the window: `run` while it counts as running.
    QAction* AddCommand(const char* objectName, const QString& text, void (MainWindow::*run)());
    // Triggers the action after the current command has returned, unless a command is still
    // running then (its dialog's event loop must not run what was posted before it opened).
    void PostAction(QAction* action);
    // The same for a key a pane passed on: `run` after the current command.
    void PostRun(void (MainWindow::*run)());

    // Tells the pane the document shows what changed.
    void OnCatalogOpened();
    void OnFoldersChanged();
    void OnFilesChanged(CatalogFolder* folder);
    void OnFileDescribed(CatalogFolder* folder);
    void OnCategoriesReplaced();
    void UpdateTextSearch();
    // The list shows what is current in the tree: its folder, or its complex.
    void ShowTreeChoice();
    void ShowFolderChosen(CatalogFolder* folder);
    void ShowComplexChosen(int number);

    // The commands.
    void OnSearch();
    void OnFindNext();
    void OnCombine();
    void OnComplexes();
    void OnSearchFocus();
    void OnNextPane();
    void OnView();
    void OnInsert();
    void OnDelete();
    void OnReadFolder();
    void OnReadCategories();
    void OnIndexTexts();
    void OnOpenCatalog();
    void OnSave();
    void OnSaveAs();
    void OnManual();
    void OnAbout();
    void OnExit();
    void OnDocumentText();
    void OnNextMark();
    void OnPreviousMark();
    // The text pane shows the document selected in the list, with the last search's marks.
    void ShowSelectedText();
    void OnOpen();
    void OnCopyPath();
    void OnShowInFolder();
    void OnDescribe();

    // The context menu of a pane, at `pos` of its viewport.
    void ShowContextMenu(QAbstractItemView* pane, const QPoint& pos);
    // The list's selected row: its folder and file, both null when none is selected (the file
    // alone null when the row's file is gone).
    struct SelectedEntry {
        CatalogFolder* folder = nullptr;
        CatalogFile* file = nullptr;
    };
    SelectedEntry SelectedInList() const;
    // The native path of what the active pane has selected: the list's document, or the
    // tree's folder; empty when there is none or it cannot be a path.
    QString SelectedPath() const;
    // What a row dragged out of the list hands over: its document, an archive's unpacked
    // first (a failure said); empty when there is no such file.
    std::string DragTarget(const FileRef& row);
    // Hands the document to the desktop, archives unpacked first, and says why not.
    void OpenDocument(const CatalogFolder& folder, const CatalogFile& file);

    // Trims the text (code page 1251) in place; a text too short is refused with a message,
    // an accepted one goes into the history and the focus into the search box.
    bool CheckSearchText(std::string& text);
    void RememberSearchText(const std::string& text);
    void ReportNoMatch(const std::string& text);
    // The search commands over the content index, while "В текстах документов" is ticked.
    void SearchText(const std::string& text);
    void FindNextText(const std::string& text);
    // Shows a match of the next-name command: its folder in the tree and the list, and the
    // file folder->files[*fileIndex] selected in the list when a file matched.
    void ShowMatch(CatalogFolder* folder, std::optional<std::size_t> fileIndex);

    // "Посмотреть..." and "Редактировать..." on the tree: in editing mode with folders shown
    // the current folder's description, otherwise its item opened or closed.
    void OpenInTree();
    // The same on the list: in editing mode the selected file's description, otherwise the
    // selected document shown by the desktop (archives unpacked first); while the search box
    // has the focus, the next match instead.
    void OpenFromList();
    void OpenInList();
    // Delete on either pane, in editing mode: the current folder (never the root) with
    // everything below it, or the selected file's record, after asking.
    void DeleteFolder();
    void DeleteFile();

    // Before the catalog is closed or replaced: asks whether to save the changes when it is
    // modified and saves on Yes. False when the user cancelled (or the save failed).
    bool SaveModified();
    // Saves to the opened file (a safe save), or asks for a name when there is none yet.
    // False when cancelled or failed.
    bool Save();
    // Save-as: the file dialog, then the save. False when cancelled or failed.
    bool SaveAs(const QString& initialPath);

    void OnFocusChanged(QWidget* now);

    CatalogDocument* m_document;
    Actions m_actions;
    QSplitter* m_splitter = nullptr;
    SearchBar* m_searchBar = nullptr;
    QComboBox* m_searchBox = nullptr;
    FolderTreeView* m_folderTree = nullptr;
    FileListView* m_fileList = nullptr;
    QSplitter* m_listSplitter = nullptr;  // the list above the text pane
    DocumentTextView* m_documentText = nullptr;
    // What the text pane marks: the words of the last search command.
    MarkQuery m_markQuery;
    // The content index's texts for the text pane's readings, which share it across threads.
    std::shared_ptr<const StoredTexts> m_storedTexts;
    QMenu* m_editMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QList<QAction*> m_recentActions;  // the File menu's catalogs and their separator
    QStringList m_recentPaths;
    Pane m_activePane = Pane::FolderTree;
    bool m_complexes = false;
    bool m_editMode = false;
    // While set, a folder chosen in the tree is not listed (the combine command selects in
    // the tree alone).
    bool m_holdFileList = false;
    // Every file unpacked during the run; deleted when the window goes.
    TempDirectory m_tempFiles;
    SearchHistory m_history;
    // Commands running now: a modal dialog or message box of one of them runs the event loop,
    // and a command posted before it opened must not run inside it.
    int m_commandDepth = 0;
};

}  // namespace nemra
