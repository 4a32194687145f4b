#include "frame/MainWindow.h"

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

#include "desktop/AppMessageBox.h"
#include "desktop/BusyCursor.h"
#include "desktop/CatalogText.h"
#include "desktop/CommandIds.h"
#include "desktop/CommandRoute.h"
#include "desktop/ShellOpen.h"
#include "document/CatalogDocument.h"
#include "frame/SearchBar.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndexPath.h"
#include "index/IndexError.h"
#include "index/NextTextMatch.h"
#include "list/FileListView.h"
#include "list/NextMatch.h"
#include "list/SearchQuery.h"
#include "list/SearchText.h"
#include "open/DocumentTarget.h"
#include "present/DocumentMessages.h"
#include "present/IndexMessages.h"
#include "present/SearchMessages.h"
#include "res/Artwork.h"
#include "res/StringTable.h"
#include "text/CaseFolding.h"
#include "tree/DescriptionDialog.h"
#include "tree/FolderTreeView.h"

namespace nemra {

namespace {

// Qt reads "[*]" in a window title as the place of the modified mark; a caption made from
// catalog text must show it as written.
QString PlainWindowTitle(QString title) {
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// Counts a command as running for as long as it lives.
class RunningCommand {
public:
    explicit RunningCommand(int& depth) : m_depth(depth) { ++m_depth; }
    ~RunningCommand() { --m_depth; }
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

private:
    int& m_depth;
};

}  // namespace

MainWindow::MainWindow(CatalogDocument* document, CommandTarget* application, QWidget* parent)
    : QMainWindow(parent),
      m_document(document),
      m_application(application),
      m_title(ResStringField(IDR_MAINFRAME, 0)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowIcon(ProgramIcon());
    m_document->SetMainFrame(this);
    m_document->SetWindow(this);

    CreateClient();
    CreateMenus();
    CreateShortcuts();

    // The size the window takes when it is not maximised, until the user gives it another.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    resize(QSize(1024, 720).boundedTo(screen * 9 / 10));

    // The platform's toolbar and status bar are made and hidden at once; nothing shows them.
    m_toolBar = addToolBar(QStringLiteral("toolbar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));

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

    for (int id : {ID_FIND_NEXT, ID_SEARCH, ID_COMBINE})
        AddEnablingRule(id, [this] { return !m_complexes; });
    for (int id : {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_DELETE, ID_INDEX_TEXTS})
        AddEnablingRule(id, [this] { return m_editMode; });

    SendCommand(ID_VIEW_DETAILS);
    SendCommand(ID_VIEW_TOOLBAR);
    SendCommand(ID_VIEW_STATUS_BAR);

    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    connect(m_document, &Document::TitleChanged, this, &MainWindow::OnUpdateFrameTitle);
    connect(m_document, &CatalogDocument::ContentIndexChanged, this, &MainWindow::UpdateTextSearch);
    UpdateTextSearch();
    connect(m_document, &CatalogDocument::CatalogOpened, this, &MainWindow::ClearComplexes);
    // The check box's state taken again: a tree that shows complexes shows the new table.
    connect(m_document, &CatalogDocument::CategoriesReplaced, this, &MainWindow::OnComplexes);
    SetActiveView(m_folderTree);
    OnUpdateFrameTitle();
}

MainWindow::~MainWindow() {
    // Child widgets lose the focus while they are destroyed; the frame must not hear of it
    // once its own destructor has begun.
    disconnect(qApp, nullptr, this, nullptr);
    m_document->SetMainFrame(nullptr);
    m_document->SetWindow(nullptr);
    if (m_folderTree)
        m_document->RemoveView(m_folderTree);
    if (m_fileList)
        m_document->RemoveView(m_fileList);
}

void MainWindow::CreateClient() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_searchBar = new SearchBar([this](int id) { SendCommand(id); }, client);
    m_searchBox = m_searchBar->SearchBox();
    layout->addWidget(m_searchBar);

    m_splitter = new QSplitter(Qt::Horizontal, client);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_folderTree = new FolderTreeView(this, m_splitter);
    m_fileList = new FileListView(this, m_splitter);
    m_splitter->addWidget(m_folderTree);
    m_splitter->addWidget(m_fileList);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({250, 100});
    layout->addWidget(m_splitter, 1);
    setCentralWidget(client);

    m_document->AddView(m_folderTree);
    m_document->AddView(m_fileList);
}

QAction* MainWindow::AddMenuItem(QMenu* menu, int id, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    action->setObjectName(QStringLiteral("action%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    m_menuActions.emplace(id, action);
    return action;
}

void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("menuFile"));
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

    for (QMenu* menu : {file, m_editMenu, view, help})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateMenuItems);
}

void MainWindow::CreateShortcuts() {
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
        const int command = id;
        connect(shortcut, &QShortcut::activated, this, [this, command] { SendCommand(command); });
    }
}

QAction* MainWindow::MenuAction(int id) const {
    auto range = m_menuActions.equal_range(id);
    QAction* found = nullptr;
    for (auto it = range.first; it != range.second; ++it)
        found = it->second;  // the last menu that shows it (View after Edit)
    return found;
}

void MainWindow::UpdateMenuItems() {
    for (const auto& [id, action] : m_menuActions)
        action->setEnabled(IsCommandEnabled(id));
}

void MainWindow::SetEditMode(bool editMode) {
    m_editMode = editMode;
    if (!editMode && m_editMenu) {
        menuBar()->removeAction(m_editMenu->menuAction());
        for (auto it = m_menuActions.begin(); it != m_menuActions.end();) {
            if (it->second->parent() == m_editMenu)
                it = m_menuActions.erase(it);
            else
                ++it;
        }
    }
    UpdateMenuItems();
    menuBar()->update();
}

bool MainWindow::SendCommand(int id) {
    const RunningCommand running(m_commandDepth);
    return CommandRoute{m_activeView, m_document, this, m_application}.Execute(id);
}

void MainWindow::PostCommand(int id) {
    // While a command's dialog is open the window is disabled: what was posted before it
    // opened is dropped, as a disabled command is.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (m_commandDepth == 0)
                SendCommand(id);
        },
        Qt::QueuedConnection);
}

void MainWindow::PostToView(View* view, int id) {
    QPointer<QWidget> widget = view->Widget();
    QMetaObject::invokeMethod(
        this,
        [this, view, widget, id] {
            if (!widget || m_commandDepth != 0)
                return;
            const RunningCommand running(m_commandDepth);
            CommandRoute{view, m_document}.Execute(id);
        },
        Qt::QueuedConnection);
}

bool MainWindow::IsCommandEnabled(int id) const {
    return CommandRoute{m_activeView, m_document, const_cast<MainWindow*>(this), m_application}
        .IsEnabled(id);
}

void MainWindow::SetActiveView(View* view) {
    m_activeView = view;
}

void MainWindow::OnFocusChanged(QWidget* now) {
    for (View* view : {static_cast<View*>(m_folderTree), static_cast<View*>(m_fileList)}) {
        QWidget* widget = view->Widget();
        if (now && (now == widget || widget->isAncestorOf(now)))
            SetActiveView(view);
    }
}

void MainWindow::FillFileList(QTreeWidgetItem* item) {
    if (m_holdFileList || !item)
        return;
    if (m_complexes)
        m_fileList->ShowComplex(FolderTreeView::ItemComplex(item));
    else if (CatalogFolder* folder = FolderTreeView::ItemFolder(item))
        m_fileList->ShowFolder(folder);
}

bool MainWindow::TakeSearchTextEdited() {
    return m_searchBar->TakeTextEdited();
}

void MainWindow::OnUpdateFrameTitle() {
    if (!m_document->GetFrameTitle().isEmpty())
        m_title = m_document->GetFrameTitle();
    setWindowTitle(PlainWindowTitle(m_document->GetTitle() + QStringLiteral(" - ") + m_title));
}

void MainWindow::ClearComplexes() {
    m_searchBar->ComplexesBox()->setChecked(false);
    m_complexes = false;
    UpdateSearchBar();
}

void MainWindow::OnComplexes() {
    m_complexes = m_searchBar->IsComplexesChecked() != 0;
    UpdateSearchBar();
    m_document->UpdateAllViews(nullptr, m_complexes ? 1 : 0);
}

void MainWindow::UpdateSearchBar() {
    m_searchBar->EnableSearchButtons(!m_complexes);
}

void MainWindow::OnSearchFocus() {
    if (m_searchBar->SearchBoxHasFocus())
        PostCommand(ID_SEARCH);
    else
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::OnNextPane(int step) {
    // Two panes: the next and the previous one are both the other one.
    Q_UNUSED(step);
    View* target = m_activeView == m_folderTree ? static_cast<View*>(m_fileList)
                                                : static_cast<View*>(m_folderTree);
    target->Widget()->setFocus(Qt::OtherFocusReason);
    SetActiveView(target);
}

bool MainWindow::CheckSearchText(std::string& text) {
    if (!nemra::CheckSearchText(text)) {
        AppMessageBox::Show(this, SearchTextTooShortMessage());
        return false;
    }
    RememberSearchText(text);
    m_searchBox->setFocus(Qt::OtherFocusReason);
    return true;
}

void MainWindow::RememberSearchText(const std::string& text) {
    if (!m_history.Remember(text))
        return;
    // The box keeps showing what the user typed, whatever the list holds.
    const QString typed = m_searchBox->currentText();
    m_searchBox->insertItem(0, FromCatalogText(text));
    m_searchBox->setEditText(typed);
}

void MainWindow::ReportNoMatch(const std::string& text) {
    AppMessageBox::Show(this, NoMatchMessage(text));
    m_searchBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::UpdateTextSearch() {
    m_searchBar->EnableTextSearch(m_document->GetContentIndex() != nullptr);
}

void MainWindow::OnSearch() {
    std::string text = ToCatalogText(m_searchBox->currentText());
    if (!CheckSearchText(text))
        return;
    if (m_searchBar->IsTextSearchChecked()) {
        SearchText(text);
        return;
    }
    if (const std::optional<std::size_t> found = m_fileList->SearchCatalog(text);
        found && *found == 0)
        ReportNoMatch(text);
}

std::string MainWindow::IndexPath() const {
    return ContentIndexPath(m_document->GetPathName().toStdString());
}

void MainWindow::SearchText(const std::string& text) {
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
        found = !result->matches.empty();
        m_fileList->ShowTextMatches(std::move(*result));
    } catch (const IndexError& e) {
        AppMessageBox::Show(this, IndexSearchFailureMessage(IndexPath(), e.what()));
        return;
    }
    if (!found)
        ReportNoMatch(text);
}

void MainWindow::FindNextText(const std::string& text) {
    const ContentIndex* index = m_document->GetContentIndex();
    if (!index)
        return;
    CatalogFile* selectedFile = nullptr;
    CatalogFolder* selectedFolder = m_fileList->GetSelectedFile(selectedFile);
    const bool edited = TakeSearchTextEdited();
    std::optional<CatalogTextSearchResult> result;
    try {
        const BusyCursor busy;
        result = SearchCatalogText(m_document->IndexKeys(), *index, text);
    } catch (const IndexError& e) {
        AppMessageBox::Show(this, IndexSearchFailureMessage(IndexPath(), e.what()));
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
    const std::string lowered = ToLowerCp1251(text);
    SearchQuery query;
    query.Parse(lowered);

    Catalog& catalog = m_document->GetCatalog();
    CatalogFile* selectedFile = nullptr;
    CatalogFolder* start = m_fileList->GetSelectedFile(selectedFile);
    if (!start)
        start = m_folderTree->CurrentFolder();
    if (!start)
        start = &catalog;
    std::optional<std::string_view> selectedName;
    if (selectedFile)
        selectedName = selectedFile->Name();
    const bool edited = TakeSearchTextEdited();

    NextMatch match;
    {
        const BusyCursor busy;
        match = FindNextMatch(catalog, query, start, selectedName, edited);
    }
    if (!match.Found()) {
        ReportNoMatch(lowered);
        return;
    }
    ShowMatch(match.folder,
              match.file ? std::optional<std::size_t>(match.fileIndex) : std::nullopt);
}

void MainWindow::ShowMatch(CatalogFolder* folder, std::optional<std::size_t> fileIndex) {
    // Selecting the folder fills the list; when it was current already, fill it here.
    if (m_folderTree->CurrentFolder() == folder) {
        FillFileList(m_folderTree->currentItem());
        m_folderTree->scrollToItem(m_folderTree->currentItem());
    } else if (!m_folderTree->SelectFolder(folder)) {
        return;
    }

    if (!fileIndex) {
        m_folderTree->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_fileList->SelectFile(folder, *fileIndex);
    m_fileList->setFocus(Qt::OtherFocusReason);
}

void MainWindow::OnCombine() {
    CatalogFile* file = nullptr;
    CatalogFolder* folder = m_fileList->GetSelectedFile(file);
    if (!folder)
        return;
    m_holdFileList = true;
    m_folderTree->SelectFolder(folder);
    m_folderTree->ExpandFolder(folder);
    m_holdFileList = false;
}

void MainWindow::OnOpenSelected() {
    if (m_searchBar->SearchBoxHasFocus()) {
        PostCommand(ID_FIND_NEXT);
        return;
    }
    CatalogFile* file = nullptr;
    CatalogFolder* folder = m_fileList->GetSelectedFile(file);
    if (!folder || !file)
        return;
    if (m_editMode) {
        EditSelectedFile(*folder, *file);
        return;
    }
    const ExtractResult target = DocumentTarget(*folder, *file, m_tempFiles);
    if (target.failure)
        AppMessageBox::Show(this, ArchiveFailureMessage(*target.failure));
    if (target.document.empty())
        return;
    const QString path = QString::fromStdString(target.document);
    if (const std::optional<DocumentProblem> problem = ShellOpen::Open(path))
        AppMessageBox::Show(this, DocumentFailureMessage(target.document, *problem));
}

void MainWindow::EditSelectedFile(CatalogFolder& folder, CatalogFile& file) {
    const int selected = m_fileList->SelectedRow();
    DescriptionDialog dialog(this, folder, file);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    m_document->SetModifiedFlag(true);
    const int lastVisible = m_fileList->LastVisibleRow();
    // From the tree's current item: the same folder, or the same complex.
    FillFileList(m_folderTree->currentItem());
    m_fileList->SelectRow(selected);
    m_fileList->EnsureRowVisible(lastVisible);
}

namespace {
const char* const kLayoutGroup = "Window";
}

void MainWindow::SaveLayout(QSettings& settings) const {
    settings.beginGroup(kLayoutGroup);
    settings.setValue("Geometry", saveGeometry());
    settings.setValue("Splitter", m_splitter->saveState());
    QVariantList widths;
    for (int width : m_fileList->ColumnWidths())
        widths.append(width);
    settings.setValue("ColumnWidths", widths);
    settings.endGroup();
}

bool MainWindow::RestoreLayout(QSettings& settings) {
    settings.beginGroup(kLayoutGroup);
    const bool restored = restoreGeometry(settings.value("Geometry").toByteArray());
    m_splitter->restoreState(settings.value("Splitter").toByteArray());
    std::vector<int> widths;
    for (const QVariant& width : settings.value("ColumnWidths").toList())
        widths.push_back(width.toInt());
    m_fileList->SetColumnWidths(widths);
    settings.endGroup();
    return restored;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const RunningCommand running(m_commandDepth);
    if (!m_document->SaveModified()) {
        event->ignore();
        return;
    }
    emit Closing();
    event->accept();
}

}  // namespace nemra
