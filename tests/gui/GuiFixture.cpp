/*
 * Runs the real program object inside a test and answers in place of the user and the desktop. The
 * constructor installs callbacks for message boxes, file dialogs, the shell and the file manager;
 * they record what was asked in public members and reply from values the test sets beforehand.
 * Start creates the program, activates its window and focuses the tree, and the tree, list and
 * menu helpers then reach through that window. Stop closes it again, before the callbacks that
 * hold this object's address are removed. The sample catalog supplies the names and counts the
 * window tests expect.
 */
#include "GuiFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include "catalog/CatalogStorage.h"
#include "desktop/AppFileDialog.h"
#include "desktop/CatalogText.h"
#include "desktop/ShellOpen.h"
#include "frame/MainWindow.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "text/Encoding.h"
#include "tree/FolderTreeView.h"

namespace nemra {

std::string W(const char* utf8) {
    return Utf8ToCp1251(utf8);
}

namespace {
// One string for the whole process, made on first use, through which UsePrivateSettings hands the
// directory to PrivateSettingsFile.
QString& PrivateSettingsDir() {
    static QString dir;
    return dir;
}
}  // namespace

void UsePrivateSettings() {
    // Static, so the directory lasts until the process ends; a plain local would be deleted on
    // return while XDG_CONFIG_HOME still named it.
    static QTemporaryDir config;
    PrivateSettingsDir() = config.path();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
}

QString PrivateSettingsFile() {
    // Without the check an unset directory would give "/nemra/nemra.conf", an absolute path that
    // the fixture's constructor would then try to delete.
    return PrivateSettingsDir().isEmpty()
               ? QString()
               : PrivateSettingsDir() + QStringLiteral("/nemra/nemra.conf");
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Key code 0 leaves the character in the event's text alone, so a Cyrillic letter needs no
        // Qt::Key value.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// canonicalPath resolves symbolic links in the temporary path. m_dir is declared before m_dirPath,
// so the directory exists when its path is read here.
GuiFixture::GuiFixture() : m_dirPath(QDir(m_dir.path()).canonicalPath()) {
    // Each test starts as a first run: no history, no recent catalogs, no layout.
    if (!PrivateSettingsFile().isEmpty())
        QFile::remove(PrivateSettingsFile());
    AppMessageBox::SetAnswerer([this](const MessageRequest& request) {
        NotePrompt();
        messages.push_back(request);
        if (answers.empty())
            return MessageAnswer::Ok;
        // Answers are used up in order: with one queued, the first box gets it and the second
        // falls back to Ok.
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    });
    AppFileDialog::SetAnswerer([this](const FileDialogRequest& request) {
        NotePrompt();
        fileRequests.push_back(request);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    });
    ShowInFolder::SetShower([this](const QString& path) {
        NotePrompt();
        shownInFolder.append(path);
        // Read at the time of the call, so a test can change the reply between two commands.
        return fileManagerAnswers;
    });
    ShellOpen::SetOpener([this](const QString& path) {
        NotePrompt();
        opened.append(path);
        return openResult;
    });
}

// Counts prompts during start-up too, because StartWithoutLibrary assigns m_app before it calls
// Start on it.
void GuiFixture::NotePrompt() {
    if (m_app && m_app->Splash().isVisible())
        ++promptsUnderSplash;
}

// Stop comes first so that a prompt raised while the window closes still finds its callback. The
// callbacks are cleared afterwards because they captured `this`.
GuiFixture::~GuiFixture() {
    Stop();
    AppMessageBox::SetAnswerer(nullptr);
    AppFileDialog::SetAnswerer(nullptr);
    ShellOpen::SetOpener(nullptr);
    ShowInFolder::SetShower(nullptr);
}

QString GuiFixture::WriteCatalog(Catalog& catalog, const QString& name) {
    const QString path = Path(name);
    SaveCatalog(catalog, path.toStdString());
    return path;
}

void GuiFixture::WriteFile(const QString& relative, const std::string& bytes) {
    const QString path = Path(relative);
    // QFile::open creates no directories, so for "B/x.doc" the folder B is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // On failure QVERIFY marks the test failed but returns from this helper alone; the caller runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

bool GuiFixture::Start(const QStringList& arguments) {
    return StartWithoutLibrary(QStringList{QStringLiteral("-library=") + m_dirPath} + arguments);
}

bool GuiFixture::StartWithoutLibrary(const QStringList& arguments) {
    // The new object is built before an old one is released, so call Stop before a second start in
    // one fixture.
    m_app = std::make_unique<NemraApplication>(splashPeriod);
    const bool started = m_app->Start(arguments);
    if (MainWindow* frame = Window()) {
        if (sizeWindow) {
            frame->showNormal();
            frame->resize(900, 600);
        }
        frame->activateWindow();
        // Keyboard focus needs an active window. A timeout just warns, so tests that do not depend
        // on focus can still pass.
        if (!QTest::qWaitForWindowActive(frame))
            qWarning("main window not active");
        Tree()->setFocus();
    }
    return started;
}

void GuiFixture::Stop() {
    if (MainWindow* frame = Window()) {
        frame->close();
        // Objects given to deleteLater wait for the event loop; this deletes them now, before the
        // program object goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    m_app.reset();
}

// Null before a start and after Stop, which makes a second Stop harmless. The other accessors
// dereference the result unchecked and need a running window.
MainWindow* GuiFixture::Window() const {
    return m_app ? m_app->Window() : nullptr;
}

FolderTreeView* GuiFixture::Tree() const {
    return Window()->FolderTree();
}

FileListView* GuiFixture::List() const {
    return Window()->FileList();
}

QAction* GuiFixture::Action(const char* name) const {
    QAction* action = Window()->findChild<QAction*>(QLatin1String(name));
    if (!action)
        qFatal("no command %s", name);
    return action;
}

// Looks one level deep: an item inside a submenu is not found, while Action searches all objects
// below the window.
QAction* GuiFixture::MenuItem(const char* name) const {
    for (QAction* menu : Window()->menuBar()->actions()) {
        if (!menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions())
            if (item->objectName() == QLatin1String(name))
                return item;
    }
    return nullptr;
}

QTreeWidgetItem* GuiFixture::FolderItem(const QString& path) const {
    QTreeWidgetItem* item = Tree()->topLevelItem(0);
    if (path.isEmpty())
        return item;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem* next = nullptr;
        // The tree makes a folder's subfolder items when one of them is first asked for.
        const CatalogFolder* folder = FolderTreeView::ItemFolder(item);
        // Called for its side effect; the wanted item is then looked up by its shown text.
        if (folder && !folder->children.empty())
            FolderTreeView::FolderItem(folder->children.front().get());
        // After a name that is not found, item is null and this condition keeps it null for the
        // rest of the path.
        for (int i = 0; item && i < item->childCount(); ++i)
            if (item->child(i)->text(0) == name)
                next = item->child(i);
        item = next;
    }
    return item;
}

void GuiFixture::SelectFolder(const QString& path) {
    QTreeWidgetItem* item = FolderItem(path);
    QVERIFY2(item, qPrintable(path));
    // Scrolling opens closed parents and brings the item into view; without it the click below
    // could miss.
    Tree()->scrollToItem(item);
    const QRect rect = Tree()->visualItemRect(item);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(Tree()->currentItem(), item);
}

QStringList GuiFixture::RowNames() const {
    QStringList names;
    const FileListModel* model = List()->Model();
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, ColumnIndex(FileColumn::Name)).data().toString());
    return names;
}

int GuiFixture::RowOf(const QString& shownName, int occurrence) const {
    const QStringList names = RowNames();
    // The countdown touches matching rows alone. For A.DOC, b.rar, X, X, asking for "X" with
    // occurrence 1 passes row 2 and returns row 3.
    for (int row = 0; row < names.size(); ++row)
        if (names.at(row) == shownName && occurrence-- == 0)
            return row;
    return -1;
}

// The heading of the description column doubles as the list's title, so folder, complex and search
// titles are read here.
QString GuiFixture::ListTitle() const {
    return List()
        ->Model()
        ->headerData(ColumnIndex(FileColumn::Description), Qt::Horizontal)
        .toString();
}

namespace {

struct SampleFile {
    const char* name;
    const char* description;
    std::vector<ComplexId> complexes = {};
    bool missing = false;
};

void AddSampleFiles(CatalogFolder& folder, const std::vector<SampleFile>& files) {
    for (const SampleFile& f : files) {
        CatalogFile& file = folder.AddFile(W(f.name));
        folder.SetDescription(file, W(f.description));
        folder.SetComplexes(file, f.complexes);
        file.SetMissing(f.missing);
    }
}

}  // namespace

void AddFiles(CatalogFolder& folder, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
        folder.AddFile(name);
}

// Holds 13 files: 4 in A, 1 in A/Sub, 6 in B, 1 in C and 1 in the root. Four descriptions contain
// "кровля", hence "Найдено 4 из 13" in the tests.
void BuildSampleCatalog(Catalog& catalog) {
    catalog.SetDescription(W("Выпуск 3\nНормативы\n"));
    CatalogFolder* a = catalog.FindOrCreateFolder("A");
    a->SetDescription(W("Папка А"));
    AddSampleFiles(*a, {{"A.DOC", "кровля первая", {3, 12}},
                        {"b.rar", "вторая кровля", {1, 2}},
                        {"X", "икс"},
                        {"X.EXE", "икс архив", {12}}});
    AddSampleFiles(*catalog.FindOrCreateFolder("A\\Sub"), {{"c.doc", ""}});
    AddSampleFiles(*catalog.FindOrCreateFolder("B"), {{"NORMA.EXE", "норма"},
                                                      {"NORMA.RAR", "норма"},
                                                      {"doc", "d"},
                                                      {"m.doc", "", {}, true},
                                                      {"x.doc", "кровля"},
                                                      {"X.DOC.EXE", "архив"}});
    CatalogFolder* c = catalog.FindOrCreateFolder("C");
    c->SetDescription(W("раздел кровля"));
    AddSampleFiles(*c, {{"z.txt", "прочее", {5}}});
    // Order matters: 31 follows 3 and 12 follows 0, and complexesBox expects each as the child of
    // the one before it.
    catalog.categories = {{15, W("15 Отдельно")},    {3, W("3 Группа")},       {31, W("31 Внутри")},
                          {0, W("0 Без комплекса")}, {12, W("12 Двенадцать")}, {1, W("1 Первый")}};
    catalog.RebuildFolders();
    // After the rebuild, which takes the root's files away.
    AddSampleFiles(catalog, {{"Корень.doc", "корневой документ кровля", {1}}});
}

}  // namespace nemra
