/*
 * Builds the main window, routes its commands and runs the searches. Menu items, shortcuts and the
 * search bar end in SendCommand, which runs a CommandRoute over the active view, the document, the
 * frame and the application. m_commandDepth counts running commands, and queued ones are dropped
 * while it is above zero. OnSearch hands its results to the right pane and OnFindNext moves to a
 * single match; both turn to the content index when text search is checked in the search bar.
 */
#include "frame/CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "catalog/CNemraDoc.h"
#include "frame/SearchBar.h"
#include "framework/AppMessageBox.h"
#include "framework/BusyCursor.h"
#include "framework/CatalogText.h"
#include "framework/CommandIds.h"
#include "framework/CommandRoute.h"
#include "framework/ShellOpen.h"
#include "index/CatalogTextSearch.h"
#include "index/IndexError.h"
#include "index/NextTextMatch.h"
#include "list/CNemraView.h"
#include "list/NextMatch.h"
#include "list/NoMatchMessage.h"
#include "list/SearchQuery.h"
#include "list/SearchText.h"
#include "open/DocumentTarget.h"
#include "res/Artwork.h"
#include "res/StringTable.h"
#include "text/CaseFolding.h"
#include "tree/CLeftView.h"
#include "tree/DescriptionDialog.h"

namespace nemra {

namespace {

// Qt reads "[*]" in a window title as the place of the modified mark; a caption made from
// catalog text must show it as written.
QString PlainWindowTitle(QString title) {
    // The replacement is not scanned again, so "A[*]" becomes "A[*][*]", which Qt displays as
    // "A[*]".
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// Counts a command as running for as long as it lives.
class RunningCommand {
public:
    explicit RunningCommand(int& depth) : m_depth(depth) { ++m_depth; }
    // Runs on early returns and exceptions too, so the depth cannot stay raised and block queued
    // commands for good.
    ~RunningCommand() { --m_depth; }
    // A copy would lower the count a second time without having raised it.
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    int& m_depth;
};

}  // namespace

CMainFrame::CMainFrame(CNemraDoc* document, CommandTarget* application, QWidget* parent)
    : QMainWindow(parent),
      m_document(document),
      m_application(application),
      m_strTitle(ResStringField(IDR_MAINFRAME, 0)) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(ProgramIcon());
    m_document->SetMainFrame(this);
    // The destructor takes both pointers back, as the document may live longer than the frame.
    m_document->SetWindow(this);

    // The panes and the search bar have to exist before the commands sent below and
    // UpdateTextSearch use them.
    CreateClient();
    CreateMenus();
    CreateShortcuts();

    // The size the window takes when it is not maximised, until the user gives it another.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // At most 1024 by 720 and at most nine tenths of the free screen area: a free area of 1000 by
    // 700 gives 900 by 630.
    resize(QSize(1024, 720).boundedTo(screen * 9 / 10));

    // The platform's toolbar and status bar are made and hidden at once; nothing shows them.
    m_toolBar = addToolBar(QStringLiteral("toolbar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));

    // isHidden() gives the bar's own state. isVisible() is false for both bars while the window
    // itself is not shown yet, and a toggle built on it would not hide them when the commands are
    // sent below.
    AddCommand(ID_VIEW_TOOLBAR, [this] { m_toolBar->setVisible(m_toolBar->isHidden()); });
    AddCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    AddCommand(IDC_COMPLEXES, [this] { OnComplexes(); });
    AddCommand(ID_SEARCH_FOCUS, [this] { OnSearchFocus(); });
    AddCommand(ID_NEXT_PANE, [this] { OnNextPane(1); });
    AddCommand(ID_PREV_PANE, [this] { OnNextPane(-1); });
    AddCommand(ID_SEARCH, [this] { OnSearch(); });
    AddCommand(ID_FIND_NEXT, [this] { OnFindNext(); });
    AddCommand(ID_COMBINE, [this] { OnCombine(); });
    AddCommand(ID_OPEN_SELECTED, [this] { OnOpenSelected(); });

    // The rules in both loops read their flag each time they are asked, so a later change of
    // m_bComplexes or m_bEditMode needs no new registration.
    for (int id : {ID_FIND_NEXT, ID_SEARCH, ID_COMBINE})
        AddEnablingRule(id, [this] { return !m_bComplexes; });
    for (int id : {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_DELETE, ID_INDEX_TEXTS})
        AddEnablingRule(id, [this] { return m_bEditMode; });

    SendCommand(ID_VIEW_DETAILS);
    SendCommand(ID_VIEW_TOOLBAR);
    SendCommand(ID_VIEW_STATUS_BAR);

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    connect(m_document, &Document::TitleChanged, this, &CMainFrame::OnUpdateFrameTitle);
    connect(m_document, &CNemraDoc::ContentIndexChanged, this, &CMainFrame::UpdateTextSearch);
    // The signal tells only of later changes, so the present state is taken once by hand.
    UpdateTextSearch();
    connect(m_document, &CNemraDoc::CatalogOpened, this, &CMainFrame::ClearComplexes);
    // The check box's state taken again: a tree that shows complexes shows the new table.
    connect(m_document, &CNemraDoc::CategoriesReplaced, this, &CMainFrame::OnComplexes);
    SetActiveView(m_leftView);
    OnUpdateFrameTitle();
}

CMainFrame::~CMainFrame() {
    // Child widgets lose the focus while they are destroyed; the frame must not hear of it
    // once its own destructor has begun.
    disconnect(qApp, nullptr, this, nullptr);
    m_document->SetMainFrame(nullptr);
    m_document->SetWindow(nullptr);
    // The panes are child widgets, destroyed only after this body has run. Off the document's
    // list, they get no updates while the frame is taken apart.
    if (m_leftView)
        m_document->RemoveView(m_leftView);
    if (m_rightView)
        m_document->RemoveView(m_rightView);
}

void CMainFrame::CreateClient() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_wndSearchBar = new SearchBar([this](int id) { SendCommand(id); }, client);
    m_searchBox = m_wndSearchBar->SearchBox();
    layout->addWidget(m_wndSearchBar);

    m_wndSplitter = new QSplitter(Qt::Horizontal, client);
    m_wndSplitter->setObjectName(QStringLiteral("splitter"));
    m_wndSplitter->setChildrenCollapsible(false);
    m_leftView = new CLeftView(this, m_wndSplitter);
    m_rightView = new CNemraView(this, m_wndSplitter);
    m_wndSplitter->addWidget(m_leftView);
    m_wndSplitter->addWidget(m_rightView);
    // With stretch factors 0 and 1, a wider window gives the extra width to the list and leaves
    // the tree's width alone.
    m_wndSplitter->setStretchFactor(0, 0);
    m_wndSplitter->setStretchFactor(1, 1);
    m_wndSplitter->setSizes({250, 100});
    layout->addWidget(m_wndSplitter, 1);
    setCentralWidget(client);

    // The tree is added first, so UpdateAllViews reaches it before the list.
    m_document->AddView(m_leftView);
    m_document->AddView(m_rightView);
}

QAction* CMainFrame::AddMenuItem(QMenu* menu, int id, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setObjectName(QStringLiteral("action%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    // One command can have several entries here: ID_OPEN_SELECTED is in both the Edit and the View
    // menu.
    m_menuActions.emplace(id, action);
    return action;
}

void CMainFrame::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
    // The text after the tab is for display only; the window-wide keys are made in
    // CreateShortcuts.
    AddMenuItem(file, ID_APP_EXIT, QStringLiteral("Выход\tAlt-X"));

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("menuEdit"));
    AddMenuItem(m_editMenu, ID_INSERT, QStringLiteral("Вставить\tIns"));
    AddMenuItem(m_editMenu, ID_DELETE, QStringLiteral("Удалить\tDel"));
    AddMenuItem(m_editMenu, ID_OPEN_SELECTED, QStringLiteral("Редактировать...\tEnter"));
    m_editMenu->addSeparator();
    AddMenuItem(m_editMenu, ID_READ_CATALOG, QStringLiteral("Прочитать каталог"));
    AddMenuItem(m_editMenu, ID_READ_CATEGORIES, QStringLiteral("Прочитать категории..."));
    AddMenuItem(m_editMenu, ID_INDEX_TEXTS, QStringLiteral("Индексировать тексты"));
    m_editMenu->addSeparator();
    AddMenuItem(m_editMenu, ID_FILE_OPEN, QStringLiteral("Открыть файл..."));
    AddMenuItem(m_editMenu, ID_FILE_SAVE_AS, QStringLiteral("Сохранить файл как..."));

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("menuView"));
    AddMenuItem(view, ID_SEARCH_FOCUS, QStringLiteral("Поиск\tCtrl-F"));
    AddMenuItem(view, ID_OPEN_SELECTED, QStringLiteral("Посмотреть...\tEnter"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menuHelp"));
    AddMenuItem(help, ID_APP_ABOUT, QStringLiteral("&О программе..."));

    // Enabled states are worked out just before a menu drops down, so changes in between need not
    // be reported to the menus.
    for (QMenu* menu : {file, m_editMenu, view, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateMenuItems);
}

void CMainFrame::CreateShortcuts() {
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), ID_SEARCH_FOCUS},
        {QKeySequence(Qt::Key_F7), ID_SEARCH_FOCUS},
        {QKeySequence(Qt::SHIFT | Qt::Key_F7), ID_FIND_NEXT},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
        {QKeySequence(Qt::Key_Insert), ID_INSERT},
        {QKeySequence(Qt::ALT | Qt::Key_X), ID_APP_EXIT},
    };
    for (const auto& [key, id] : keys) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const int command = id;
        connect(shortcut, &QShortcut::activated, this, [this, command] { SendCommand(command); });
    }
}

QAction* CMainFrame::MenuAction(int id) const {
    auto range = m_menuActions.equal_range(id);
    QAction* found = nullptr;
    for (auto it = range.first; it != range.second; ++it)
        found = it->second;  // the last menu that shows it (View after Edit)
    return found;
}

void CMainFrame::UpdateMenuItems() {
    for (const auto& [id, action] : m_menuActions)
        action->setEnabled(IsCommandEnabled(id));
}

// Turning edit mode off takes the Edit menu off the bar and its items out of m_menuActions.
// Turning it on sets the flag and refreshes the items but does not put the menu back.
void CMainFrame::SetEditMode(bool editMode) {
    m_bEditMode = editMode;
    if (!editMode && m_editMenu) {
        menuBar()->removeAction(m_editMenu->menuAction());
        for (auto it = m_menuActions.begin(); it != m_menuActions.end();) {
            // QMenu::addAction makes the action a child of its menu, which tells the Edit items
            // from the rest: of the two ID_OPEN_SELECTED entries, the one in View stays.
            if (it->second->parent() == m_editMenu)
                it = m_menuActions.erase(it);
            else
                ++it;
        }
    }
    UpdateMenuItems();
    menuBar()->update();
}

// The count stays raised until the command returns, including the time its dialogs are open. A
// direct call from inside a command still runs and raises the count further; only the queued calls
// of PostCommand and PostToView look at it.
bool CMainFrame::SendCommand(int id) {
    const RunningCommand running(m_commandDepth);
    return CommandRoute{m_activeView, m_document, this, m_application}.Execute(id);
}

void CMainFrame::PostCommand(int id) {
    // While a command's dialog is open the window is disabled: what was posted before it
    // opened is dropped, as a disabled command is.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // Tested on delivery, not when posting. OnSearchFocus posts ID_SEARCH while the depth
            // is at least 1; once that command has returned and the event loop delivers the call,
            // the depth is back at 0 and the search runs.
            if (m_commandDepth == 0)
                SendCommand(id);
        },
        Qt::QueuedConnection);
}

void CMainFrame::PostToView(View* view, int id) {
    // The QPointer turns null when the view's widget is destroyed, so a call delivered after that
    // returns before it uses the plain view pointer.
    QPointer<QWidget> widget = view->Widget();
    QMetaObject::invokeMethod(
        this,
        [this, view, widget, id] {
            if (!widget || m_commandDepth != 0)
                return;
            const RunningCommand running(m_commandDepth);
            // This route holds just the view and the document: the command goes to the given view
            // even when it is not the active one, and neither the frame nor the application takes
            // part.
            CommandRoute{view, m_document}.Execute(id);
        },
        Qt::QueuedConnection);
}

// Asks the same four targets that SendCommand uses, so the menu state matches what executing the
// command would meet. The cast is needed because the route takes non-const targets.
bool CMainFrame::IsCommandEnabled(int id) const {
    return CommandRoute{m_activeView, m_document, const_cast<CMainFrame*>(this), m_application}
        .IsEnabled(id);
}

void CMainFrame::SetActiveView(View* view) {
    m_activeView = view;
}

// When the focus goes nowhere, or to a widget outside both panes such as the search box, the last
// active view stays, and commands still have a pane to act on.
void CMainFrame::OnFocusChanged(QWidget* now) {
    for (View* view : {static_cast<View*>(m_leftView), static_cast<View*>(m_rightView)}) {
        QWidget* widget = view->Widget();
        // Focus on a child inside a pane, such as an inline editor, counts as focus on the pane.
        if (now && (now == widget || widget->isAncestorOf(now)))
            SetActiveView(view);
    }
}

// Fills the right pane from a tree item, reading it as a complex or as a folder according to
// m_bComplexes. A null item, an item without a folder, or a set m_bHoldFileList leaves the list as
// it is.
void CMainFrame::FillFileList(QTreeWidgetItem* item) {
    if (m_bHoldFileList || !item)
        return;
    if (m_bComplexes)
        m_rightView->ShowComplex(CLeftView::ItemComplex(item));
    else if (CatalogFolder* folder = CLeftView::ItemFolder(item))
        m_rightView->ShowFolder(folder);
}

bool CMainFrame::TakeSearchTextEdited() {
    return m_wndSearchBar->TakeTextEdited();
}

// An empty frame title from the document keeps the last m_strTitle, which starts as the resource
// string. Title "A" with frame title "B" gives "A - B".
void CMainFrame::OnUpdateFrameTitle() {
    if (!m_document->GetFrameTitle().isEmpty())
        m_strTitle = m_document->GetFrameTitle();
    setWindowTitle(PlainWindowTitle(m_document->GetTitle() + QStringLiteral(" - ") + m_strTitle));
}

// Returns to folder mode when another catalog is opened. Unlike OnComplexes, it makes no
// UpdateAllViews call itself.
void CMainFrame::ClearComplexes() {
    m_wndSearchBar->ComplexesBox()->setChecked(false);
    m_bComplexes = false;
    UpdateSearchBar();
}

void CMainFrame::OnComplexes() {
    // Set before the views are updated, because FillFileList reads the flag to decide how to take
    // a tree item.
    m_bComplexes = m_wndSearchBar->IsComplexesChecked() != 0;
    UpdateSearchBar();
    // The hint carries the mode: 1 for complexes, 0 for folders.
    m_document->UpdateAllViews(nullptr, m_bComplexes ? 1 : 0);
}

void CMainFrame::UpdateSearchBar() {
    m_wndSearchBar->EnableSearchButtons(!m_bComplexes);
}

// The first press moves the focus to the search box; a press while the focus is there starts the
// search, posted so that it runs after this command has returned.
void CMainFrame::OnSearchFocus() {
    if (m_wndSearchBar->SearchBoxHasFocus())
        PostCommand(ID_SEARCH);
    else
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::OnNextPane(int step) {
    // Two panes: the next and the previous one are both the other one.
    Q_UNUSED(step);
    View* target = m_activeView == m_leftView ? static_cast<View*>(m_rightView)
                                              : static_cast<View*>(m_leftView);
    target->Widget()->setFocus(Qt::OtherFocusReason);
    // Set directly as well, because setFocus in an inactive window brings no focusChanged until
    // that window is activated.
    SetActiveView(target);
}

bool CMainFrame::CheckSearchText(std::string& text) {
    // The qualifier picks the free function; without it the name would find this member, which
    // would call itself without end.
    if (!nemra::CheckSearchText(text)) {
        AppMessageBox::Show(this, FromCatalogText(SearchTextTooShortMessage()), MessageIcon::Error);
        return false;
    }
    RememberSearchText(text);
    m_searchBox->setFocus(Qt::OtherFocusReason);
    return true;
}

void CMainFrame::RememberSearchText(const std::string& text) {
    // The drop-down list gains an item only when the history accepts the text, which keeps the two
    // in step.
    if (!m_history.Remember(text))
        return;
    // The box keeps showing what the user typed, whatever the list holds.
    const QString typed = m_searchBox->currentText();
    m_searchBox->insertItem(0, FromCatalogText(text));
    m_searchBox->setEditText(typed);
}

void CMainFrame::ReportNoMatch(const std::string& text) {
    AppMessageBox::Show(this, FromCatalogText(NoMatchMessage(text)));
    m_searchBox->setFocus(Qt::OtherFocusReason);
}

void CMainFrame::UpdateTextSearch() {
    m_wndSearchBar->EnableTextSearch(m_document->GetContentIndex() != nullptr,
                                     m_document->ContentIndexError());
}

void CMainFrame::OnSearch() {
    std::string text = ToCatalogText(m_searchBox->currentText());
    if (!CheckSearchText(text))
        return;
    if (m_wndSearchBar->IsTextSearchChecked()) {
        SearchText(text);
        return;
    }
    // An empty optional brings no message; only a search that ran and counted zero matches is
    // reported.
    if (const std::optional<std::size_t> found = m_rightView->SearchCatalog(text);
        found && *found == 0)
        ReportNoMatch(text);
}

void CMainFrame::SearchText(const std::string& text) {
    const ContentIndex* index = m_document->GetContentIndex();
    if (!index)
        return;
    bool found = false;
    try {
        const BusyCursor busy;
        std::optional<CatalogTextSearchResult> result =
            SearchCatalogText(m_document->IndexKeys(), *index, text);
        if (!result)
            return;
        // Read before the result is moved away in the next statement. The report itself waits
        // until the try block has ended and the busy cursor is gone.
        found = !result->matches.empty();
        m_rightView->ShowTextMatches(std::move(*result));
    } catch (const IndexError& e) {
        AppMessageBox::Show(this, QString::fromUtf8(e.what()), MessageIcon::Error);
        return;
    }
    if (!found)
        ReportNoMatch(text);
}

void CMainFrame::FindNextText(const std::string& text) {
    const ContentIndex* index = m_document->GetContentIndex();
    if (!index)
        return;
    // The selected file and its folder are the point from which NextTextMatch picks among the
    // matches.
    CatalogFile* selectedFile = nullptr;
    CatalogFolder* selectedFolder = m_rightView->GetSelectedFile(selectedFile);
    const bool edited = TakeSearchTextEdited();
    std::optional<CatalogTextSearchResult> result;
    try {
        const BusyCursor busy;
        result = SearchCatalogText(m_document->IndexKeys(), *index, text);
    } catch (const IndexError& e) {
        AppMessageBox::Show(this, QString::fromUtf8(e.what()), MessageIcon::Error);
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
    const FileRef& ref = result->matches[*next].ref;
    const std::size_t fileIndex = ref.FileIndex();
    // npos stands for no position, and passed on it would be taken for a row, so such a match
    // moves nothing.
    if (fileIndex != FileRef::npos)
        ShowMatch(ref.folder, fileIndex);
}

void CMainFrame::OnFindNext() {
    std::string text = ToCatalogText(m_searchBox->currentText());
    if (!CheckSearchText(text))
        return;
    if (m_wndSearchBar->IsTextSearchChecked()) {
        FindNextText(text);
        return;
    }
    const std::string lowered = ToLowerCp1251(text);
    SearchQuery query;
    query.Parse(lowered);

    Catalog& catalog = m_document->GetCatalog();
    CatalogFile* selectedFile = nullptr;
    // The search starts at the selected file's folder, or else at the tree's current folder, or
    // else at the catalog's root, so FindNextMatch never gets a null start.
    CatalogFolder* start = m_rightView->GetSelectedFile(selectedFile);
    if (!start)
        start = m_leftView->CurrentFolder();
    if (!start)
        start = &catalog;
    // Stays empty when no file is selected, which FindNextMatch can tell apart from a file with an
    // empty name.
    std::optional<std::string_view> selectedName;
    if (selectedFile)
        selectedName = selectedFile->Name();
    const bool edited = TakeSearchTextEdited();

    NextMatch match;
    {
        // The block ends the busy cursor before a message box can open.
        const BusyCursor busy;
        match = FindNextMatch(catalog, query, start, selectedName, edited);
    }
    if (!match.Found()) {
        ReportNoMatch(lowered);
        return;
    }
    // A match without a file is a folder; nullopt makes ShowMatch stop at the tree instead of
    // selecting a row.
    ShowMatch(match.folder,
              match.file ? std::optional<std::size_t>(match.fileIndex) : std::nullopt);
}

void CMainFrame::ShowMatch(CatalogFolder* folder, std::optional<std::size_t> fileIndex) {
    // Selecting the folder fills the list; when it was current already, fill it here.
    if (m_leftView->CurrentFolder() == folder) {
        // The list may hold search results although the tree still stands on this folder, so it is
        // filled again before a row is selected in it.
        FillFileList(m_leftView->currentItem());
        m_leftView->scrollToItem(m_leftView->currentItem());
    } else if (!m_leftView->SelectFolder(folder)) {
        return;
    }

    if (!fileIndex) {
        m_leftView->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Comes after the list has been filled, as the index counts files within this folder.
    m_rightView->SelectFile(folder, *fileIndex);
    m_rightView->setFocus(Qt::OtherFocusReason);
}

// Moves the tree to the folder of the file selected in the list. Changing the tree's item would
// normally refill the list and lose, for example, search results; m_bHoldFileList makes
// FillFileList return at once meanwhile. It must be cleared again, or the list would stop
// following the tree.
void CMainFrame::OnCombine() {
    CatalogFile* file = nullptr;
    CatalogFolder* folder = m_rightView->GetSelectedFile(file);
    if (!folder)
        return;
    m_bHoldFileList = true;
    m_leftView->SelectFolder(folder);
    m_leftView->ExpandFolder(folder);
    m_bHoldFileList = false;
}

// Does one of three things: finds the next match when the search box has the focus, edits the
// selected file's description in edit mode, or opens its document otherwise.
void CMainFrame::OnOpenSelected() {
    if (m_wndSearchBar->SearchBoxHasFocus()) {
        PostCommand(ID_FIND_NEXT);
        return;
    }
    CatalogFile* file = nullptr;
    CatalogFolder* folder = m_rightView->GetSelectedFile(file);
    if (!folder || !file)
        return;
    if (m_bEditMode) {
        EditSelectedFile(*folder, *file);
        return;
    }
    const ExtractResult target = DocumentTarget(*folder, *file, m_tempFiles);
    // A message and a document are checked separately: a message is shown even when there is a
    // document to open, and an empty document ends the command.
    if (!target.message.empty())
        AppMessageBox::Show(this, QString::fromStdString(target.message), MessageIcon::Error);
    if (target.document.empty())
        return;
    const QString path = QString::fromStdString(target.document);
    const ShellOpenResult result = ShellOpen::Open(path);
    if (result != ShellOpenResult::Opened)
        AppMessageBox::Show(this, ShellOpen::FailureMessage(path, result), MessageIcon::Error);
}

void CMainFrame::EditSelectedFile(CatalogFolder& folder, CatalogFile& file) {
    // The row numbers are noted because refilling replaces the rows; afterwards the same numbers
    // are selected and scrolled into view.
    const int selected = m_rightView->SelectedRow();
    DescriptionDialog dialog(this, folder, file);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    // Reached only when the dialog was accepted, so a cancelled edit leaves the flag alone.
    m_document->SetModifiedFlag(true);
    const int lastVisible = m_rightView->LastVisibleRow();
    // From the tree's current item: the same folder, or the same complex.
    FillFileList(m_leftView->currentItem());
    m_rightView->SelectRow(selected);
    m_rightView->EnsureRowVisible(lastVisible);
}

namespace {
const char* const kLayoutGroup = "Window";
}

void CMainFrame::SaveLayout(QSettings& settings) const {
    settings.beginGroup(kLayoutGroup);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("Splitter", m_wndSplitter->saveState());
    QVariantList widths;
    for (int width : m_rightView->ColumnWidths())
        widths.append(width);
    settings.setValue("ColumnWidths", widths);
    settings.endGroup();
}

// The result speaks for the window geometry alone. With nothing saved yet, the values read are
// empty, restoreGeometry fails and false comes back, which lets the caller choose a first-start
// size.
bool CMainFrame::RestoreLayout(QSettings& settings) {
    settings.beginGroup(kLayoutGroup);
    const bool restored = restoreGeometry(settings.value("Geometry").toByteArray());
    m_wndSplitter->restoreState(settings.value("Splitter").toByteArray());
    std::vector<int> widths;
    for (const QVariant& width : settings.value("ColumnWidths").toList())
        widths.push_back(width.toInt());
    m_rightView->SetColumnWidths(widths);
    settings.endGroup();
    return restored;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Closing counts as a command, so calls queued earlier are dropped while the question about
    // saving is open.
    const RunningCommand running(m_commandDepth);
    if (!m_document->SaveModified()) {
        event->ignore();
        return;
    }
    // Sent only once the question about saving is settled, while the window and its panes still
    // exist for listeners to read.
    emit Closing();
    event->accept();
}

}  // namespace nemra
