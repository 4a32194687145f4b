/*
 * Builds the main window and turns its commands into calls on the catalog document, the panes and
 * the dialogs. A command that edits goes through the document, whose signals refill the folder
 * tree and the file list; the list's selection in turn drives the text view and which commands are
 * enabled. m_activePane remembers which pane a command means while the focus is elsewhere.
 * m_commandDepth counts running commands, so that work posted to the event loop is dropped while a
 * command's dialog is open. The constructor creates the actions before the widgets and menus that
 * take them.
 */
#include "frame/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalog/CategoryImport.h"
#include "catalog/FileError.h"
#include "catalog/NativeFolderPath.h"
#include "desktop/AppFileDialog.h"
#include "desktop/AppMessageBox.h"
#include "desktop/BusyCursor.h"
#include "desktop/CatalogText.h"
#include "desktop/ManualOpen.h"
#include "desktop/ShellOpen.h"
#include "desktop/ShowInFolder.h"
#include "document/CatalogDocument.h"
#include "frame/AboutDialog.h"
#include "frame/IndexProgressDialog.h"
#include "frame/SearchBar.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndex.h"
#include "index/IndexError.h"
#include "index/NextTextMatch.h"
#include "list/CatalogSearch.h"
#include "list/DocumentTextView.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "list/NextMatch.h"
#include "list/SearchQuery.h"
#include "list/SearchText.h"
#include "open/DocumentTarget.h"
#include "present/CatalogMessages.h"
#include "present/DocumentMessages.h"
#include "present/EditMessages.h"
#include "present/IndexMessages.h"
#include "present/NextMatchStart.h"
#include "present/SearchMessages.h"
#include "present/Titles.h"
#include "res/Artwork.h"
#include "text/CaseFolding.h"
#include "tree/DescriptionDialog.h"
#include "tree/FolderTreeView.h"

namespace nemra {

namespace {

// Qt reads "[*]" in a window title as the place of the modified mark; a caption made from
// catalog text must show it as written.
QString PlainWindowTitle(QString title) {
    // Qt shows a doubled mark as one literal "[*]", so "a[*]b" is passed on as "a[*][*]b" and
    // appears as "a[*]b".
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// Counts a command as running for as long as it lives.
class RunningCommand {
public:
    // Holds a reference to the window's own counter, so nested commands add up: a command started
    // inside another brings it to 2. Copying is forbidden because each copy would count down once
    // more than was counted up.
    explicit RunningCommand(int& depth) : m_depth(depth) { ++m_depth; }
    ~RunningCommand() { --m_depth; }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    int& m_depth;
};

// These names are where saved settings are found again; after a change to one, values stored under
// the old name are no longer read.
const char* const kLayoutGroup = "Window";
const char* const kSearchHistoryKey = "Search/History";

}  // namespace

MainWindow::MainWindow(CatalogDocument* document, QWidget* parent)
    : QMainWindow(parent), m_document(document) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(ProgramIcon());

    // The order matters: CreateClient hands three of the actions to the search bar, and
    // CreateMenus puts the actions into the menus.
    CreateActions();
    CreateClient();
    CreateMenus();

    // The size the window takes when it is not maximised, until the user gives it another.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // At most nine tenths of the free screen. With 1366 x 768 available the limit is 1229 x 691,
    // so the window becomes 1024 x 691.
    resize(QSize(1024, 720).boundedTo(screen * 9 / 10));

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    // The signals report only later changes, so the state the document has already is fetched by
    // hand in the calls that follow.
    ConnectDocument();
    ConnectPanes();
    UpdateTextSearch();
    setWindowTitle(PlainWindowTitle(m_document->Caption()));
    UpdateActions();
}

MainWindow::~MainWindow() {
    // Child widgets lose the focus while they are destroyed; the window must not hear of it
    // once its own destructor has begun.
    disconnect(qApp, nullptr, this, nullptr);
}

// Creates an action owned by the window and ties it to a member function. The handler counts
// itself in m_commandDepth for as long as it runs, including the time a dialog it opened stays up.
QAction* MainWindow::AddCommand(const char* objectName, const QString& text,
                                void (MainWindow::*run)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(objectName));
    connect(action, &QAction::triggered, this, [this, run] {
        const RunningCommand running(m_commandDepth);
        (this->*run)();
    });
    // Its keys work wherever the focus is in the window, also for a command no menu shows.
    addAction(action);
    return action;
}

void MainWindow::CreateActions() {
    Actions& a = m_actions;
    // Every item has a letter for Alt. The panes take Ins, Del and Enter themselves, so those
    // items name their keys after a tab rather than owning them as shortcuts.
    a.exit = AddCommand("actionExit", tr("В&ыход"), &MainWindow::OnExit);
    // Either key sequence closes the window; OnExit goes through closeEvent, so unsaved changes
    // are still asked about.
    a.exit->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    a.insert = AddCommand("actionInsert", tr("&Вставить\tIns"), &MainWindow::OnInsert);
    // Ins is bound as a real shortcut of the window. UpdateActions disables the action while the
    // tree is the active pane, and a disabled action ignores its key.
    a.insert->setShortcut(QKeySequence(Qt::Key_Insert));
    // Del and Enter are the panes' own keys: they pass them on (ConnectPanes).
    a.remove = AddCommand("actionDelete", tr("&Удалить\tDel"), &MainWindow::OnDelete);
    // Shares its handler with actionView below: OnView looks at the active pane and the edit mode
    // to decide what Enter means.
    a.edit = AddCommand("actionEdit", tr("&Редактировать...\tEnter"), &MainWindow::OnView);
    a.readFolder =
        AddCommand("actionReadFolder", tr("Прочитать &каталог"), &MainWindow::OnReadFolder);
    a.readCategories = AddCommand("actionReadCategories", tr("Прочитать кат&егории..."),
                                  &MainWindow::OnReadCategories);
    a.indexTexts =
        AddCommand("actionIndexTexts", tr("&Индексировать тексты"), &MainWindow::OnIndexTexts);
    a.openCatalog =
        AddCommand("actionOpenCatalog", tr("&Открыть файл..."), &MainWindow::OnOpenCatalog);
    a.save = AddCommand("actionSave", tr("&Сохранить"), &MainWindow::OnSave);
    a.save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    a.saveAs = AddCommand("actionSaveAs", tr("Сохранить файл к&ак..."), &MainWindow::OnSaveAs);
    a.searchFocus = AddCommand("actionSearchFocus", tr("&Поиск"), &MainWindow::OnSearchFocus);
    a.searchFocus->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F7)});
    a.view = AddCommand("actionView", tr("П&осмотреть...\tEnter"), &MainWindow::OnView);
    a.manual = AddCommand("actionManual", tr("&Руководство"), &MainWindow::OnManual);
    a.manual->setShortcut(QKeySequence(Qt::Key_F1));
    a.about = AddCommand("actionAbout", tr("&О программе..."), &MainWindow::OnAbout);

    // The search bar's commands say what the web reader's bar says.
    a.search =
        AddCommand("actionSearch", PhraseLabel(Phrase::SearchCommand), &MainWindow::OnSearch);
    a.search->setToolTip(PhraseLabel(Phrase::SearchCommand));
    a.findNext =
        AddCommand("actionFindNext", PhraseLabel(Phrase::FindNextCommand), &MainWindow::OnFindNext);
    a.findNext->setToolTip(PhraseLabel(Phrase::FindNextHint));
    a.findNext->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    a.combine =
        AddCommand("actionCombine", PhraseLabel(Phrase::CombineCommand), &MainWindow::OnCombine);
    a.combine->setToolTip(PhraseLabel(Phrase::CombineCommand));
    // Two panes: the next and the previous one are both the other one.
    a.nextPane = AddCommand("actionNextPane", tr("Следующая панель"), &MainWindow::OnNextPane);
    a.nextPane->setShortcut(QKeySequence(Qt::Key_F6));
    a.previousPane =
        AddCommand("actionPreviousPane", tr("Предыдущая панель"), &MainWindow::OnNextPane);
    a.previousPane->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6));

    a.documentText =
        AddCommand("actionDocumentText", tr("&Текст документа\tF3"), &MainWindow::OnDocumentText);
    a.documentText->setShortcut(QKeySequence(Qt::Key_F3));
    // A checkable action changes its tick before it emits triggered, so OnDocumentText reads the
    // new state.
    a.documentText->setCheckable(true);
    a.nextMark =
        AddCommand("actionNextMark", tr("С&ледующее совпадение\tF4"), &MainWindow::OnNextMark);
    a.nextMark->setShortcut(QKeySequence(Qt::Key_F4));
    a.previousMark = AddCommand("actionPreviousMark", tr("Пре&дыдущее совпадение\tShift-F4"),
                                &MainWindow::OnPreviousMark);
    a.previousMark->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));

    a.open = AddCommand("actionOpen", tr("&Открыть"), &MainWindow::OnOpen);
    a.copyPath = AddCommand("actionCopyPath", tr("&Копировать путь"), &MainWindow::OnCopyPath);
    // Acts on the pane that was active last, so it also works while the focus is in the search
    // box.
    a.copyPath->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    a.showInFolder =
        AddCommand("actionShowInFolder", tr("Показать в &папке"), &MainWindow::OnShowInFolder);
    a.describe = AddCommand("actionDescribe", tr("О&писание..."), &MainWindow::OnDescribe);
}

void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu* file = bar->addMenu(tr("&Файл"));
    file->setObjectName(QStringLiteral("menuFile"));
    file->addAction(m_actions.exit);
    // Kept because ShowRecentCatalogs later inserts its entries into this menu, in front of the
    // exit item.
    m_fileMenu = file;

    // Kept as a member so that SetEditMode can take the whole menu off the bar for a viewer.
    m_editMenu = bar->addMenu(tr("&Правка"));
    m_editMenu->setObjectName(QStringLiteral("menuEdit"));
    m_editMenu->addActions({m_actions.insert, m_actions.remove, m_actions.edit});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_actions.readFolder, m_actions.readCategories, m_actions.indexTexts});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_actions.openCatalog, m_actions.save, m_actions.saveAs});

    QMenu* view = bar->addMenu(tr("&Вид"));
    view->setObjectName(QStringLiteral("menuView"));
    view->addActions({m_actions.searchFocus, m_actions.view});
    view->addSeparator();
    view->addActions({m_actions.documentText, m_actions.nextMark, m_actions.previousMark});

    QMenu* help = bar->addMenu(tr("&Справка"));
    help->setObjectName(QStringLiteral("menuHelp"));
    help->addActions({m_actions.manual, m_actions.about});

    // The enabled states are worked out afresh just before a menu opens, which covers changes that
    // no signal has reported.
    for (QMenu* menu : {file, m_editMenu, view, help})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
}

void MainWindow::CreateClient() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bar is given the window's own actions, so enabling or disabling one of them in
    // UpdateActions also holds for the bar.
    m_searchBar = new SearchBar(m_actions.search, m_actions.findNext, m_actions.combine, client);
    m_searchBox = m_searchBar->SearchBox();
    layout->addWidget(m_searchBar);

    m_splitter = new QSplitter(Qt::Horizontal, client);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    // The tree goes in first and so has index 0; the stretch factors and sizes below rely on that
    // order.
    m_folderTree = new FolderTreeView(m_splitter);
    m_splitter->addWidget(m_folderTree);
    CreateDocumentText(m_splitter);
    // With a factor of 0 the tree keeps its width when the window grows, and the list side takes
    // the extra room.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({250, 100});
    layout->addWidget(m_splitter, 1);
    setCentralWidget(client);
}

void MainWindow::CreateDocumentText(QWidget* parent) {
    // A splitter inside the splitter: the list lies above and the document's text below, both to
    // the right of the tree.
    m_listSplitter = new QSplitter(Qt::Vertical, parent);
    m_listSplitter->setObjectName(QStringLiteral("listSplitter"));
    m_listSplitter->setChildrenCollapsible(false);
    m_fileList = new FileListView(m_listSplitter);
    m_documentText = new DocumentTextView(m_listSplitter);
    m_listSplitter->addWidget(m_fileList);
    m_listSplitter->addWidget(m_documentText);
    m_listSplitter->setStretchFactor(0, 1);
    m_listSplitter->setStretchFactor(1, 1);
    // Hidden until the documentText action is ticked, by the user or by RestoreLayout. The two
    // must agree, since ShowSelectedText asks the action and not the widget.
    m_documentText->hide();
    // The list's rows change with every fill, its selection with every click and key.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::ShowSelectedText);
    // A model reset drops the selection without emitting selectionChanged, so it has to be heard
    // separately; otherwise the text of a row that is gone would stay on show.
    connect(m_fileList->model(), &QAbstractItemModel::modelReset, this,
            &MainWindow::ShowSelectedText);
}

void MainWindow::ConnectDocument() {
    CatalogDocument* d = m_document;
    connect(d, &CatalogDocument::ContentIndexChanged, this, [this] {
        // The cached texts belong to the index that was replaced. They are dropped before
        // ShowSelectedText runs, which then takes them from the new index.
        m_storedTexts.reset();
        ShowSelectedText();
    });
    connect(d, &CatalogDocument::CaptionChanged, this,
            [this](const QString& caption) { setWindowTitle(PlainWindowTitle(caption)); });
    connect(d, &CatalogDocument::CatalogOpened, this, &MainWindow::OnCatalogOpened);
    connect(d, &CatalogDocument::FoldersChanged, this, &MainWindow::OnFoldersChanged);
    // The folder's item shows nothing that its description changes; the list's title does.
    connect(d, &CatalogDocument::FolderDescribed, this, &MainWindow::ShowTreeChoice);
    connect(d, &CatalogDocument::FileDescribed, this, &MainWindow::OnFileDescribed);
    connect(d, &CatalogDocument::FilesChanged, this, &MainWindow::OnFilesChanged);
    connect(d, &CatalogDocument::CategoriesReplaced, this, &MainWindow::OnCategoriesReplaced);
    connect(d, &CatalogDocument::ContentIndexChanged, this, &MainWindow::UpdateTextSearch);
    // Whether texts can be indexed depends on the document having a path, so a new path is a
    // reason to update the commands.
    connect(d, &CatalogDocument::PathUsed, this, &MainWindow::UpdateActions);
}

void MainWindow::ConnectPanes() {
    for (QAbstractItemView* pane : {static_cast<QAbstractItemView*>(m_folderTree),
                                    static_cast<QAbstractItemView*>(m_fileList)}) {
        // Qt then sends a signal instead of building a menu itself, and one function serves both
        // panes.
        pane->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(pane, &QWidget::customContextMenuRequested, this,
                [this, pane](const QPoint& pos) { ShowContextMenu(pane, pos); });
    }
    // What is selected decides which commands can run, also by their keys.
    connect(m_fileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::UpdateActions);
    connect(m_folderTree, &QTreeWidget::currentItemChanged, this, &MainWindow::UpdateActions);
    // The model asks for a file only through this callback, so extracting an archived document
    // stays the window's business, with its temporary files and its messages.
    m_fileList->Model()->SetDragTarget([this](const FileRef& row) { return DragTarget(row); });
    connect(m_folderTree, &FolderTreeView::FolderChosen, this, &MainWindow::ShowFolderChosen);
    connect(m_folderTree, &FolderTreeView::ComplexChosen, this, &MainWindow::ShowComplexChosen);
    // A pane's Delete acts on that pane, whichever had the focus before.
    connect(m_folderTree, &FolderTreeView::DeletePressed, this,
            [this] { PostRun(&MainWindow::DeleteFolder); });
    // Posted rather than called, so the view has finished handling its key before the list may be
    // refilled or a question opened.
    connect(m_fileList, &FileListView::DeletePressed, this,
            [this] { PostRun(&MainWindow::DeleteFile); });
    connect(m_fileList, &FileListView::OpenPressed, this,
            [this] { PostRun(&MainWindow::OpenFromList); });
    connect(m_folderTree, &FolderTreeView::OpenPressed, this,
            [this] { PostRun(&MainWindow::OpenInTree); });
    // This click does not come from an action made by AddCommand, so it counts itself as a running
    // command.
    connect(m_searchBar, &SearchBar::ComplexesClicked, this, [this] {
        const RunningCommand running(m_commandDepth);
        OnComplexes();
    });
}

// Triggers the action from the event loop, after the current handler has returned. The depth is
// tested on delivery and not on posting, so a running command may post its successor: by the time
// that arrives the depth is back to 0. An action disabled in the meantime does nothing when
// triggered.
void MainWindow::PostAction(QAction* action) {
    // While a command's dialog is open the window is disabled: what was posted before it
    // opened is dropped, as a disabled command is.
    QMetaObject::invokeMethod(
        this,
        [this, action] {
            if (m_commandDepth == 0)
                action->trigger();
        },
        Qt::QueuedConnection);
}

// Like PostAction, but for a member function without an action. Nothing else counts such a call,
// so it is counted here; in PostAction the triggered handler does that.
void MainWindow::PostRun(void (MainWindow::*run)()) {
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (m_commandDepth != 0)
                return;
            const RunningCommand running(m_commandDepth);
            (this->*run)();
        },
        Qt::QueuedConnection);
}

// Works out which commands can run from four things: the edit mode, the active pane, whether the
// tree shows folders or complexes, and what is selected. It must be called after a change to any
// of them. Disabling an action also disables its keys.
void MainWindow::UpdateActions() {
    const bool inTree = m_activePane == Pane::FolderTree;
    const bool inFolders = !m_complexes;
    Actions& a = m_actions;
    a.insert->setEnabled(m_editMode && !inTree && inFolders);
    a.remove->setEnabled(m_editMode);
    a.readFolder->setEnabled(m_editMode && inTree && inFolders);
    a.readCategories->setEnabled(m_editMode);
    // The index path comes from the document, so a catalog that was never saved has nothing to
    // index into.
    a.indexTexts->setEnabled(m_editMode && !m_document->Path().isEmpty());
    a.openCatalog->setEnabled(m_editMode);
    a.save->setEnabled(m_editMode);
    a.saveAs->setEnabled(m_editMode);
    for (QAction* search : {a.search, a.findNext, a.combine})
        search->setEnabled(inFolders);
    // In the tree a complex is an item but not a folder, so with a complex current chosen is
    // false.
    const bool chosen =
        inTree ? m_folderTree->CurrentFolder() != nullptr : SelectedInList().file != nullptr;
    // In the tree opening means expanding or collapsing, which a complex can do as well as a
    // folder; in the list it needs a file.
    a.open->setEnabled(inTree ? m_folderTree->currentItem() != nullptr : chosen);
    a.copyPath->setEnabled(chosen);
    a.showInFolder->setEnabled(chosen);
    // A file can be described while complexes are shown, but a tree item only while the tree shows
    // folders.
    a.describe->setEnabled(m_editMode && chosen && (!inTree || inFolders));
}

void MainWindow::FocusFolderTree() {
    m_folderTree->setFocus(Qt::OtherFocusReason);
}

void MainWindow::SetEditMode(bool editMode) {
    m_editMode = editMode;
    if (!editMode && m_editMenu)
        menuBar()->removeAction(m_editMenu->menuAction());
    // The recent entries are shown only in edit mode, so the same paths are laid out again for the
    // new mode.
    ShowRecentCatalogs(m_recentPaths);
    UpdateActions();
    menuBar()->update();
}

void MainWindow::ShowRecentCatalogs(const QStringList& paths) {
    // The argument may be m_recentPaths itself, as when SetEditMode calls; assigning it to itself
    // changes nothing.
    m_recentPaths = paths;
    // An entry may be the one whose command is running now: it goes once that has returned.
    for (QAction* action : m_recentActions) {
        // The action leaves the menu at once, while its deletion waits for the event loop, because
        // the handler of this very action may be further up the call stack.
        m_fileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    // Opening catalogs is the maintainer's: the viewer's File menu holds only Выход.
    if (!m_editMode || paths.isEmpty())
        return;
    for (int i = 0; i < paths.size(); ++i) {
        // A copy for the handler below to capture: ReplaceCatalog may lead to a new list of recent
        // paths while it still uses this one.
        const QString path = paths.at(i);
        const QString shown = fontMetrics().elidedText(PlainLine(path), Qt::ElideMiddle,
                                                       fontMetrics().averageCharWidth() * 60);
        // The number becomes the Alt key and ampersands in the path are doubled to show as
        // written: "/a&b" as the first entry gives "&1 /a&&b". The path is filled in last, so a
        // "%1" inside it is not taken for a placeholder.
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QString(shown).replace('&', "&&")), this);
        action->setObjectName(QStringLiteral("actionRecentFile%1").arg(i + 1));
        action->setToolTip(PlainLine(path));
        connect(action, &QAction::triggered, this, [this, path] {
            // These actions are not made by AddCommand, so they count themselves as running.
            const RunningCommand running(m_commandDepth);
            ReplaceCatalog(path);
        });
        m_recentActions.append(action);
    }
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    // The separator is kept in the same list as the entries, so the next call removes it along
    // with them.
    m_recentActions.append(separator);
    m_fileMenu->insertActions(m_actions.exit, m_recentActions);
}

void MainWindow::OnFocusChanged(QWidget* now) {
    // Null means that the focus left the program's widgets. The active pane is kept, so commands
    // still mean the same pane afterwards.
    if (!now)
        return;
    // The focus may sit on a child of a pane, so descendants count too. Any other widget, such as
    // the search box, leaves m_activePane as it was.
    if (now == m_folderTree || m_folderTree->isAncestorOf(now))
        m_activePane = Pane::FolderTree;
    else if (now == m_fileList || m_fileList->isAncestorOf(now))
        m_activePane = Pane::FileList;
    UpdateActions();
}

bool MainWindow::OpenCatalog(const QString& path) {
    // Open returns a message only when it refused the file. On success the panes are refilled
    // through the CatalogOpened signal and not here.
    if (const std::optional<Message> refused = m_document->Open(path)) {
        AppMessageBox::Show(this, *refused);
        return false;
    }
    return true;
}

bool MainWindow::ReplaceCatalog(const QString& path) {
    // The changes are dealt with first, since opening replaces the catalog they were made in.
    // False here means that the user cancelled or that saving failed.
    if (!SaveModified())
        return false;
    return OpenCatalog(path);
}

void MainWindow::OnCatalogOpened() {
    // The marks of the last search belong to the old catalog. They are cleared before the panes
    // are refilled, because refilling can lead to ShowSelectedText, which passes them on.
    m_markQuery = {};
    // A catalog just opened is shown in folders, so "Комплексы документов" is unticked.
    m_searchBar->ComplexesBox()->setChecked(false);
    // Set by hand along with the tick, and before the two calls below: UpdateActions reads it.
    m_complexes = false;
    UpdateActions();
    OnFoldersChanged();
}

void MainWindow::OnFoldersChanged() {
    // The catalog is itself the root folder, so after the tree is refilled the list starts with
    // the root's own files.
    Catalog& catalog = m_document->GetCatalog();
    m_folderTree->ShowFolders(catalog);
    m_fileList->ShowFolder(&catalog);
}

void MainWindow::OnComplexes() {
    // The checkbox is the source and m_complexes the copy that the rest of the window reads, so it
    // is renewed before UpdateActions.
    m_complexes = m_searchBar->IsComplexesChecked();
    UpdateActions();
    if (!m_complexes) {
        OnFoldersChanged();
        return;
    }
    m_folderTree->ShowComplexes(m_document->GetCatalog().categories);
    // The list waits for a complex to be chosen.
    m_fileList->ShowNothing();
}

// When the tree shows folders, this refills both panes and brings the list back to the root.
void MainWindow::OnCategoriesReplaced() {
    // The tree shows the new table when it shows complexes.
    OnComplexes();
}

void MainWindow::OnFileDescribed(CatalogFolder*) {
    // The place is noted before the list is filled again and restored after it, so the user does
    // not lose the row being worked on.
    const FileListView::Place place = m_fileList->CurrentPlace();
    ShowTreeChoice();
    m_fileList->RestorePlace(place);
}

void MainWindow::OnFilesChanged(CatalogFolder* folder) {
    // The list shows the folder whose files changed (also in place of a search result), or
    // the complex current in the tree.
    const FileListView::Place place = m_fileList->CurrentPlace();
    if (m_complexes)
        ShowTreeChoice();
    else
        m_fileList->ShowFolder(folder);
    m_fileList->RestorePlace(place);
}

// Fills the list again from whatever is current in the tree: a folder if there is one, otherwise a
// complex. With neither, the list stays as it is.
void MainWindow::ShowTreeChoice() {
    if (CatalogFolder* folder = m_folderTree->CurrentFolder())
        ShowFolderChosen(folder);
    else if (const std::optional<int> complex = m_folderTree->CurrentComplex())
        ShowComplexChosen(*complex);
}

void MainWindow::ShowFolderChosen(CatalogFolder* folder) {
    // OnCombine raises this flag while it moves the tree's selection, so that a search result
    // stays in the list.
    if (!m_holdFileList)
        m_fileList->ShowFolder(folder);
}

void MainWindow::ShowComplexChosen(int number) {
    if (!m_holdFileList)
        m_fileList->ShowComplex(m_document->GetCatalog(), number);
}

void MainWindow::UpdateTextSearch() {
    // The index pointer is null when no usable index is open. Then the bar gets a reason to show;
    // otherwise the reason is empty.
    const bool enabled = m_document->GetContentIndex() != nullptr;
    m_searchBar->EnableTextSearch(
        enabled,
        enabled ? QString()
                : QString::fromStdString(TextSearchOffReason(
                      m_document->IndexPath(), m_document->ContentIndexError(), ShownOutsideText)));
}

// The first press goes to the search box, and a press while the box has the focus starts the
// search. The search is posted because this command still counts as running; it is delivered after
// the count is back to 0.
void MainWindow::OnSearchFocus() {
    if (m_searchBar->SearchBoxHasFocus())
        PostAction(m_actions.search);
    else
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::OnNextPane() {
    QWidget* target = m_activePane == Pane::FolderTree ? static_cast<QWidget*>(m_fileList)
                                                       : static_cast<QWidget*>(m_folderTree);
    target->setFocus(Qt::OtherFocusReason);
    // Set here as well as in OnFocusChanged, since Qt reports a focus change only when the focus
    // really moves, which it does not in an inactive window. With the focus in the search box, the
    // pane left behind is the last active one.
    m_activePane = target == m_fileList ? Pane::FileList : Pane::FolderTree;
    UpdateActions();
}

bool MainWindow::CheckSearchText(std::string& text) {
    // The qualified name calls the free function; the bare name would find this member and call
    // itself. The text is taken by reference, and the callers go on with it after the check.
    if (!nemra::CheckSearchText(text)) {
        AppMessageBox::Show(this, SearchTextTooShortMessage());
        return false;
    }
    RememberSearchText(text);
    m_searchBox->setFocus(Qt::OtherFocusReason);
    return true;
}

void MainWindow::RememberSearchText(const std::string& text) {
    // When the history reports no change, the box's list needs none either.
    if (!m_history.Remember(text))
        return;
    // The box keeps showing what the user typed, whatever the list holds.
    const QString typed = m_searchBox->currentText();
    m_searchBox->insertItem(0, FromCatalogText(text));
    // The oldest text the history let go leaves the list too.
    while (m_searchBox->count() > static_cast<int>(m_history.Entries().size()))
        m_searchBox->removeItem(m_searchBox->count() - 1);
    m_searchBox->setEditText(typed);
}

void MainWindow::ReportNoMatch(const std::string& text) {
    // The message box runs until it is answered, and only then does the focus go to the search
    // box, ready for another text.
    AppMessageBox::Show(this, NoMatchMessage(text));
    m_searchBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::OnSearch() {
    std::string text = ToCatalogText(m_searchBox->currentText());
    if (!CheckSearchText(text))
        return;
    // The checkbox chooses between the texts in the content index and the catalog's own entries;
    // the two paths build different mark queries.
    if (m_searchBar->IsTextSearchChecked()) {
        SearchText(text);
        return;
    }
    // Set before the list is filled: a fill that resets the model leads to ShowSelectedText, which
    // gives this query to the text view.
    m_markQuery = CatalogMarkQuery(text);
    // Declared outside the block so that the message comes after the busy cursor has been taken
    // away.
    bool nothing = false;
    {
        const BusyCursor busy;
        std::optional<CatalogSearchResult> result = SearchCatalog(m_document->GetCatalog(), text);
        if (!result)
            return;
        // Both the emptiness and the title are taken before the matches are moved into the list;
        // afterwards the vector's content can no longer be relied on.
        nothing = result->matches.empty();
        const std::string title = ResultLine(result->matches.size(), result->examined);
        m_fileList->ShowFiles(title, std::move(result->matches), ListKind::SearchResult);
    }
    if (nothing)
        ReportNoMatch(text);
}

void MainWindow::SearchText(const std::string& text) {
    const ContentIndex* index = m_document->GetContentIndex();
    // The index may be closed although the box is ticked; the search then ends without touching
    // the list or the marks.
    if (!index)
        return;
    m_markQuery = ContentMarkQuery(text);
    bool found = false;
    try {
        // It lives inside the try block, so it is gone before the catch handler opens its message
        // box.
        const BusyCursor busy;
        std::optional<CatalogTextSearchResult> result =
            SearchCatalogText(m_document->IndexKeys(), *index, text);
        if (!result)
            return;
        // Read before the result is moved away in the next call.
        found = !result->matches.empty();
        m_fileList->ShowTextMatches(std::move(*result));
    } catch (const IndexError& e) {
        AppMessageBox::Show(this, IndexSearchFailureMessage(m_document->IndexPath(), e));
        return;
    }
    if (!found)
        ReportNoMatch(text);
}

void MainWindow::FindNextText(const std::string& text) {
    const ContentIndex* index = m_document->GetContentIndex();
    if (!index)
        return;
    m_markQuery = ContentMarkQuery(text);
    // The selected row is where stepping starts. With no selection both pointers are null, and
    // NextTextMatch is told so.
    const FileRef* selected = m_fileList->SelectedRef();
    const CatalogFolder* selectedFolder = selected ? selected->folder : nullptr;
    const CatalogFile* selectedFile = selected ? selected->File() : nullptr;
    const bool edited = m_searchBar->TakeTextEdited();
    std::optional<CatalogTextSearchResult> result;
    try {
        const BusyCursor busy;
        // The whole search is run again on each step and the next match picked from its result, so
        // no old match list has to be kept valid while the catalog changes.
        result = SearchCatalogText(m_document->IndexKeys(), *index, text);
    } catch (const IndexError& e) {
        AppMessageBox::Show(this, IndexSearchFailureMessage(m_document->IndexPath(), e));
        return;
    }
    if (!result)
        return;
    const std::optional<std::size_t> next =
        NextTextMatch(result->matches, selectedFolder, selectedFile, edited);
    if (!next) {
        ReportNoMatch(ToLowerCp1251(text));
        return;
    }
    // NextTextMatch returns a position in the match list, not in the folder. The file's position
    // in its folder is looked up from the match, and if it has none the selection stays.
    const FileRef& ref = result->matches[*next].ref;
    const std::size_t fileIndex = ref.FileIndex();
    if (fileIndex != FileRef::npos)
        ShowMatch(ref.folder, fileIndex);
}

void MainWindow::OnFindNext() {
    std::string text = ToCatalogText(m_searchBox->currentText());
    if (!CheckSearchText(text))
        return;
    if (m_searchBar->IsTextSearchChecked()) {
        FindNextText(text);
        return;
    }
    // The query is parsed from the lower-cased text, while the mark query takes the text as it was
    // checked.
    const std::string lowered = ToLowerCp1251(text);
    SearchQuery query;
    query.Parse(lowered);
    m_markQuery = CatalogMarkQuery(text);

    const Catalog& catalog = m_document->GetCatalog();
    // The start is worked out from the selected row and the tree's current folder, so the search
    // goes on from where the user is.
    const NextMatchStart start =
        StartOfNextMatch(catalog, m_fileList->SelectedRef(), m_folderTree->CurrentFolder());
    const bool edited = m_searchBar->TakeTextEdited();
    NextMatch match;
    {
        const BusyCursor busy;
        // Assigned inside the block, used after it: the cursor is back to normal before a message
        // can open.
        match = FindNextMatch(catalog, query, start.folder, start.fileName, edited);
    }
    if (!match.Found()) {
        ReportNoMatch(lowered);
        return;
    }
    // A match may be a folder itself. It then carries no file index, and ShowMatch stops at the
    // tree.
    ShowMatch(match.folder,
              match.file ? std::optional<std::size_t>(match.fileIndex) : std::nullopt);
}

// Brings a match into view: first its folder in the tree, then its file in the list. The folder
// has to come first, because the file can be selected only once the list shows that folder's
// files. The focus ends in the pane that holds the match.
void MainWindow::ShowMatch(CatalogFolder* folder, std::optional<std::size_t> fileIndex) {
    // Selecting the folder fills the list; when it was current already, fill it here.
    if (m_folderTree->CurrentFolder() == folder) {
        ShowFolderChosen(folder);
        m_folderTree->ScrollToCurrentItem();
    } else if (!m_folderTree->SelectFolder(folder)) {
        return;
    }
    // The folder itself matched, so the tree gets the focus and the list keeps no particular row.
    if (!fileIndex) {
        m_folderTree->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_fileList->SelectFile(folder, *fileIndex);
    m_fileList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::OnCombine() {
    // Shows in the tree where the selected row belongs, which is most useful with a search result,
    // whose rows come from many folders.
    CatalogFolder* const folder = SelectedInList().folder;
    if (!folder)
        return;
    // Selecting the folder makes the tree report a choice, which would replace the search result
    // with that folder's files. The flag must be lowered again before leaving, or the list would
    // stop following the tree.
    m_holdFileList = true;
    m_folderTree->SelectFolder(folder);
    m_folderTree->ExpandFolder(folder);
    m_holdFileList = false;
}

// The common handler of the view, edit and describe commands; the active pane decides which of the
// two functions runs.
void MainWindow::OnView() {
    if (m_activePane == Pane::FolderTree)
        OpenInTree();
    else
        OpenFromList();
}

void MainWindow::OpenFromList() {
    // While the user types in the search box, Enter's command steps to the next match.
    if (m_searchBar->SearchBoxHasFocus()) {
        // Posted for the same reason as in OnSearchFocus: the command that led here is still
        // counted, and findNext would be dropped if it were run inside the count.
        PostAction(m_actions.findNext);
        return;
    }
    OpenInList();
}

void MainWindow::OpenInTree() {
    if (!m_folderTree->currentItem())
        return;
    // A viewer cannot edit, and a complex has no description dialog, so in both cases the key
    // expands or collapses the item.
    if (!m_editMode || !m_folderTree->ShowsFolders()) {
        m_folderTree->ToggleCurrentItem();
        return;
    }
    CatalogFolder* folder = m_folderTree->CurrentFolder();
    if (!folder)
        return;
    DescriptionDialog dialog(m_folderTree, *folder, *folder);
    // The dialog works on the catalog's own folder, so the document is told only after the user
    // accepted.
    if (dialog.DoModal() == QDialog::Accepted)
        m_document->NoteFolderDescribed(*folder);
}

void MainWindow::OpenInList() {
    // Both pointers are null without a selection, and the file alone may be null when the row no
    // longer leads to one.
    const auto [folder, file] = SelectedInList();
    if (!folder || !file)
        return;
    if (m_editMode) {
        DescriptionDialog dialog(this, *folder, *file);
        if (dialog.DoModal() == QDialog::Accepted)
            m_document->NoteFileDescribed(*folder);
        return;
    }
    // Reached only by a viewer: in edit mode the same key opens the description instead.
    OpenDocument(*folder, *file);
}

void MainWindow::OpenDocument(const CatalogFolder& folder, const CatalogFile& file) {
    const ExtractResult target = DocumentTarget(folder, file, m_tempFiles);
    // A failure and a document are tested apart from each other: a reported failure does not end
    // the function, and whatever target was given is still opened.
    if (target.failure)
        AppMessageBox::Show(this, ArchiveFailureMessage(*target.failure));
    if (target.document.empty())
        return;
    if (const std::optional<DocumentProblem> problem =
            ShellOpen::Open(QString::fromStdString(target.document)))
        AppMessageBox::Show(this, DocumentFailureMessage(target.document, *problem));
}

// Returns the path of the file to be dragged, or an empty string when there is none. Extraction
// takes place here if the document needs it, and the temporary files are tracked in m_tempFiles.
std::string MainWindow::DragTarget(const FileRef& row) {
    const CatalogFile* file = row.File();
    if (!row.folder || !file)
        return {};
    const ExtractResult target = DocumentTarget(*row.folder, *file, m_tempFiles);
    if (target.failure)
        AppMessageBox::Show(this, ArchiveFailureMessage(*target.failure));
    // Only a file that is there is handed out.
    if (target.document.empty() || !QFileInfo(QString::fromStdString(target.document)).isFile())
        return {};
    return target.document;
}

// The one place that turns the list's selection into a folder and a file, so its callers share the
// same test for null.
MainWindow::SelectedEntry MainWindow::SelectedInList() const {
    const FileRef* selected = m_fileList->SelectedRef();
    if (!selected)
        return {};
    return {selected->folder, selected->File()};
}

// The path of what is selected in the active pane, empty when nothing is; the callers test for
// that. A folder "/docs/a/" gives "/docs/a", while the root "/" has only one character and stays
// whole.
QString MainWindow::SelectedPath() const {
    std::string path;
    if (m_activePane == Pane::FolderTree) {
        if (const CatalogFolder* folder = m_folderTree->CurrentFolder())
            path = NativeFolderPath(*folder).value_or(std::string());
        // A folder is named as a file manager names it: without the closing "/".
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
    } else if (const auto [folder, file] = SelectedInList(); folder && file) {
        path = DocumentPath(*folder, *file);
    }
    return QString::fromStdString(path);
}

// Unlike OnView, this opens the document itself in edit mode too; in the tree it only expands or
// collapses.
void MainWindow::OnOpen() {
    if (m_activePane == Pane::FolderTree) {
        if (m_folderTree->currentItem())
            m_folderTree->ToggleCurrentItem();
        return;
    }
    if (const auto [folder, file] = SelectedInList(); folder && file)
        OpenDocument(*folder, *file);
}

void MainWindow::OnCopyPath() {
    const QString path = SelectedPath();
    // With nothing selected the clipboard keeps what it held.
    if (!path.isEmpty())
        QGuiApplication::clipboard()->setText(path);
}

void MainWindow::OnShowInFolder() {
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    if (!ShowInFolder::Show(path))
        AppMessageBox::Show(this, Message{MessageId::CannotShowInFolder, {path.toStdString()}});
}

void MainWindow::OnDescribe() {
    if (m_editMode)
        OnView();
}

void MainWindow::ShowContextMenu(QAbstractItemView* pane, const QPoint& pos) {
    // The signal can still arrive while a command is running, and a menu opened then could start a
    // second one.
    if (m_commandDepth != 0)
        return;
    pane->setFocus(Qt::MouseFocusReason);
    // The pane under the mouse becomes the active one before the states are updated, so the menu's
    // commands are enabled for that pane and act on it.
    m_activePane = pane == m_fileList ? Pane::FileList : Pane::FolderTree;
    UpdateActions();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("contextMenu"));
    menu.addActions({m_actions.open, m_actions.copyPath, m_actions.showInFolder});
    if (m_editMode) {
        menu.addSeparator();
        menu.addAction(m_actions.describe);
        if (pane == m_fileList)
            menu.addAction(m_actions.insert);
        menu.addAction(m_actions.remove);
    }
    // The position is relative to the viewport, not to the whole pane with its header and frame.
    // exec returns after the menu has closed, so the menu can live on the stack; its actions
    // belong to the window and survive it.
    menu.exec(pane->viewport()->mapToGlobal(pos));
}

void MainWindow::OnInsert() {
    // The conditions are tested again here, so the handler holds by itself and does not rest on
    // the action being disabled.
    if (!m_editMode || m_complexes)
        return;
    CatalogFolder* folder = m_folderTree->CurrentFolder();
    if (!folder)
        return;
    // The new entry stays a local until the dialog is accepted; cancelling leaves the catalog
    // untouched.
    CatalogFile file;
    DescriptionDialog dialog(m_fileList, *folder, file);
    if (dialog.DoModal() == QDialog::Accepted)
        m_document->InsertFile(*folder, std::move(file));
}

void MainWindow::OnDelete() {
    if (m_activePane == Pane::FolderTree)
        DeleteFolder();
    else
        DeleteFile();
}

void MainWindow::DeleteFolder() {
    if (!m_editMode || !m_folderTree->ShowsFolders())
        return;
    CatalogFolder* folder = m_folderTree->CurrentFolder();
    // The root has no parent and cannot be deleted.
    if (!folder || !folder->parent)
        return;
    if (AppMessageBox::Show(m_folderTree, DeleteFolderQuestion(*folder)) != MessageAnswer::Ok)
        return;
    // Read beforehand, because folder must not be used after the deletion.
    CatalogFolder* parent = folder->parent;
    m_document->DeleteFolder(*folder);
    // When the parent is current already (the root after the refill), selecting it lists
    // nothing.
    m_folderTree->SelectFolder(parent);
    m_fileList->ShowFolder(parent);
}

void MainWindow::DeleteFile() {
    if (!m_editMode)
        return;
    const auto [folder, file] = SelectedInList();
    if (!folder || !file)
        return;
    // Anything but Ok, including closing the question, keeps the file.
    if (AppMessageBox::Show(m_fileList, DeleteFileQuestion(*file)) != MessageAnswer::Ok)
        return;
    m_document->DeleteFile(*folder, file);
}

void MainWindow::OnReadFolder() {
    if (!m_editMode || !m_folderTree->ShowsFolders())
        return;
    CatalogFolder* folder = m_folderTree->CurrentFolder();
    if (!folder)
        return;
    // Declared outside the block because its messages are shown after the busy cursor has gone.
    DirectoryReader::Result result;
    {
        const BusyCursor busy;
        result = m_document->ReadFolder(*folder);
        // Reading may refill the tree, which takes the panes back to the root, so the folder is
        // selected again. When the directory could not be listed, the selection is left alone.
        if (result.listed)
            m_folderTree->SelectFolder(folder);
    }
    if (!result.listed) {
        AppMessageBox::Show(
            m_folderTree,
            CannotReadDirectoryMessage(DirectoryReader::NativeDirectory(*folder), result.error));
        return;
    }
    // Names that were passed over are reported although the reading itself succeeded.
    if (!result.skipped.empty())
        AppMessageBox::Show(m_folderTree, SkippedNamesMessage(result.skipped));
}

void MainWindow::OnReadCategories() {
    if (!m_editMode)
        return;
    const QString path = AppFileDialog::GetOpenFileName(
        this, tr("Текстовые файлы (*.txt);;Все файлы (*.*)"), QStringLiteral("category.txt"));
    if (path.isEmpty())
        return;
    // Declared before the try block, so it can be checked and moved from after the busy cursor is
    // gone.
    CategoryImport import;
    try {
        const BusyCursor busy;
        import = LoadCategoryFile(QFileInfo(path).absoluteFilePath().toStdString());
    } catch (const FileError&) {
        return;  // a file that cannot be opened is passed over without a message
    }
    // A file judged suspicious is only reported; the present categories stay in place.
    if (!import.accepted) {
        AppMessageBox::Show(this, SuspiciousCategoryFileMessage(import));
        return;
    }
    m_document->ReplaceCategories(std::move(import.table));
}

void MainWindow::OnIndexTexts() {
    if (!m_editMode || m_document->Path().isEmpty())
        return;
    // The path is copied before the index is closed, and the build works with this copy.
    const std::string indexPath = m_document->IndexPath();
    // The catalog as it is now, copied: the build's threads never see the catalog itself.
    std::vector<IndexSource> sources = CollectIndexSources(m_document->GetCatalog());
    // The window's own index is closed for the length of the build and opened again whatever the
    // outcome was: finished, cancelled or failed. OpenContentIndex comes before the message, so
    // the search is up to date while the user reads it.
    m_document->CloseContentIndex();
    const IndexProgressDialog::Outcome outcome =
        IndexProgressDialog::Build(this, indexPath, std::move(sources));
    m_document->OpenContentIndex();
    AppMessageBox::Show(this,
                        outcome.summary ? IndexSummaryMessage(*outcome.summary) : outcome.failure);
}

void MainWindow::OnOpenCatalog() {
    const QString path =
        AppFileDialog::GetOpenFileName(this, CatalogDocument::FileFilter(), QString());
    if (!path.isEmpty())
        ReplaceCatalog(path);
}

void MainWindow::OnSave() {
    if (m_editMode)
        Save();
}

void MainWindow::OnSaveAs() {
    SaveAs(m_document->Path());
}

// Returns true only when the catalog was written. A cancelled file dialog counts as false, which
// lets SaveModified stop a close or the opening of another catalog.
bool MainWindow::Save() {
    const QString path = m_document->Path();
    if (path.isEmpty())
        return SaveAs(path);
    if (const std::optional<Message> refused = m_document->Save(path)) {
        AppMessageBox::Show(this, *refused);
        return false;
    }
    return true;
}

// An empty path means that the dialog was cancelled. A name without a suffix gets the default
// extension, while one such as "list.old" has a suffix and is kept as typed.
bool MainWindow::SaveAs(const QString& initialPath) {
    QString path = AppFileDialog::GetSaveFileName(this, CatalogDocument::FileFilter(), initialPath);
    if (path.isEmpty())
        return false;
    // The dialog does not always add the document type's extension to a bare name.
    if (QFileInfo(path).suffix().isEmpty())
        path += CatalogDocument::DefaultExtension();
    if (const std::optional<Message> refused = m_document->Save(path)) {
        AppMessageBox::Show(this, *refused);
        return false;
    }
    return true;
}

// Answers whether the caller may go on and lose the current catalog. Yes depends on the saving: if
// that fails or is cancelled, the caller stops. No gives up the changes, and any other answer
// stops the caller.
bool MainWindow::SaveModified() {
    if (!m_document->IsModified())
        return true;
    const QString name = QFileInfo(m_document->Path()).fileName();
    switch (AppMessageBox::Show(this, SaveChangesMessage(name.toStdString()))) {
        case MessageAnswer::Yes:
            return Save();
        case MessageAnswer::No:
            return true;
        default:
            return false;
    }
}

void MainWindow::OnManual() {
    // Here a value means failure; nothing is shown when the manual opened.
    if (const std::optional<Message> failed = ManualOpen::Open())
        AppMessageBox::Show(this, *failed);
}

void MainWindow::OnAbout() {
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::OnExit() {
    // Leads to closeEvent, where unsaved changes are asked about, so the window may still be open
    // afterwards.
    close();
}

void MainWindow::OnDocumentText() {
    // Made visible first and filled afterwards; when the tick was removed, ShowSelectedText clears
    // the view instead.
    m_documentText->setVisible(m_actions.documentText->isChecked());
    ShowSelectedText();
}

void MainWindow::OnNextMark() {
    m_documentText->StepMark(true);
}

void MainWindow::OnPreviousMark() {
    m_documentText->StepMark(false);
}

// Brings the text view into line with the selection, the tick, the index and the marks. It is
// called when the selection or the list's rows change, when the tick is clicked and when the index
// is replaced.
void MainWindow::ShowSelectedText() {
    const auto [folder, file] = SelectedInList();
    if (!m_actions.documentText->isChecked() || !folder || !file) {
        m_documentText->Clear();
        return;
    }
    // The stored texts are fetched once, on first need, and reused until ContentIndexChanged drops
    // them. Without an index the pointer stays null and is passed on as such. It is shared, so a
    // holder can keep the old texts after the window has let go of them.
    if (!m_storedTexts) {
        if (const ContentIndex* index = m_document->GetContentIndex())
            m_storedTexts = std::make_shared<const StoredTexts>(index->Texts());
    }
    m_documentText->ShowDocument(IndexSourceOf(m_document->GetCatalog(), *folder, *file),
                                 m_storedTexts, m_markQuery);
}

// Each key written here is read back in RestoreLayout, so the two must change together.
void MainWindow::SaveLayout(QSettings& settings) const {
    settings.beginGroup(kLayoutGroup);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("Splitter", m_splitter->saveState());
    QVariantList widths;
    for (int width : m_fileList->ColumnWidths())
        widths.append(width);
    settings.setValue("ColumnWidths", widths);
    settings.setValue("DocumentText", m_actions.documentText->isChecked());
    settings.setValue("TextSplitter", m_listSplitter->saveState());
    settings.endGroup();
}

bool MainWindow::RestoreLayout(QSettings& settings) {
    settings.beginGroup(kLayoutGroup);
    // A missing value yields an empty array, which restoreGeometry refuses. The result tells the
    // caller whether a saved geometry was applied.
    const bool restored = restoreGeometry(settings.value("Geometry").toByteArray());
    m_splitter->restoreState(settings.value("Splitter").toByteArray());
    std::vector<int> widths;
    for (const QVariant& width : settings.value("ColumnWidths").toList())
        widths.push_back(width.toInt());
    // With nothing saved this passes an empty list of widths.
    m_fileList->SetColumnWidths(widths);
    m_listSplitter->restoreState(settings.value("TextSplitter").toByteArray());
    m_actions.documentText->setChecked(settings.value("DocumentText", false).toBool());
    // Setting the tick in code does not emit triggered, so OnDocumentText does not run and the
    // view is shown or hidden here.
    m_documentText->setVisible(m_actions.documentText->isChecked());
    settings.endGroup();
    return restored;
}

void MainWindow::SaveSearchHistory(QSettings& settings) const {
    QStringList texts;
    for (const std::string& text : m_history.Entries())
        texts.append(FromCatalogText(text));
    // Stored in the order of the entries, which RestoreSearchHistory hands back to the history
    // unchanged.
    settings.setValue(kSearchHistoryKey, texts);
}

void MainWindow::RestoreSearchHistory(QSettings& settings) {
    std::vector<std::string> saved;
    for (const QString& text : settings.value(kSearchHistoryKey).toStringList())
        saved.push_back(ToCatalogText(text));
    m_history.Restore(saved);
    // Clearing the box also clears its edit text, so what was typed is kept aside.
    const QString typed = m_searchBox->currentText();
    m_searchBox->clear();
    // Filled from the history and not from the saved list, so the box shows just what the history
    // accepted.
    for (const std::string& text : m_history.Entries())
        m_searchBox->addItem(FromCatalogText(text));
    m_searchBox->setEditText(typed);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing counts as a command too: while the question about saving is open, posted actions are
    // dropped.
    const RunningCommand running(m_commandDepth);
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    // Emitted only once the close is certain, while the window and its widgets still exist for the
    // receivers.
    emit Closing();
    event->accept();
}

}  // namespace nemra
