// The editing commands, driven through the real window in editing mode (and once in viewing
// mode, where they must change nothing).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "GuiFixture.h"
#include "app/NemraApplication.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "desktop/AppFileDialog.h"
#include "desktop/AppMessageBox.h"
#include "desktop/ShellOpen.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "res/Artwork.h"
#include "text/Encoding.h"
#include "tree/DescriptionDialog.h"
#include "tree/FolderTreeView.h"

using namespace nemra;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as stored. A file that cannot be opened gives an empty string, not an
// error, so a caller comparing two files must first check that there is something to compare.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything a catalog holds, one line per entry, for comparing before and after.
void DumpFolder(const CatalogFolder& folder, std::string& out) {
    // Writes one entry as name |description| flags, then the complex numbers. The flags go out as
    // one number, so a change in any bit shows in a comparison. Descriptions are written raw, so
    // one with a line break covers more than one line.
    auto entry = [&out](const CatalogEntry& e, const std::string& indent) {
        out += indent;
        out += e.Name();
        out += " |";
        out += e.Description();
        out += "| " + std::to_string(e.flags);
        for (ComplexId id : e.Complexes())
            out += " " + std::to_string(id);
        out += "\n";
    };
    // Two spaces for each level, so an entry that moved to another depth changes the dump even if
    // its name stayed the same.
    const std::string indent(static_cast<size_t>(folder.depth) * 2, ' ');
    entry(folder, indent);
    for (const CatalogFile& file : folder.files)
        entry(file, indent + "  - ");
    // Files come before subfolders, and both in stored order, so a mere change of order counts as
    // a difference too.
    for (const auto& child : folder.children)
        DumpFolder(*child, out);
}

// Walks the tree first and then the flat `folders` list with full paths. The two are separate ways
// to the same folders, so the dump also differs if only one of them was changed. Categories come
// last, in stored order.
std::string Dump(const Catalog& catalog) {
    std::string out;
    DumpFolder(catalog, out);
    for (const CatalogFolder* f : catalog.folders)
        out += "folder " + f->GetFullPath() + "\n";
    for (const Category& c : catalog.categories)
        out += std::to_string(c.number) + " " + c.text + "\n";
    return out;
}

// QIcon has no comparison of its own, so icons are compared by their pixels, drawn at one fixed
// size.
QImage IconImage(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

}  // namespace

// Each test builds a catalog or a directory on disk, starts the program on it and gives commands
// by key, menu or action. Modal windows are answered in three ways: message boxes by the fixture's
// `answers` and `messages`, file dialogs by m_nextPath and m_fileRequests, the description dialog
// by WithDialog(). One object serves all tests and data rows, so init() has to reset what it
// holds.
class EditingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewingModeChangesNothing();
    void readFolderFollowsTheDisc();
    void readReportsSkippedNames();
    void readPassesOverTheCatalogsOwnFiles();
    void deleteBranch();
    void describeFolder();
    void insertWhileSearchResultShown();
    void insertRefusedWithComplexesAndOnCancel();
    void deleteFiles();
    void deleteWhileComplexesShown();
    void keysWaitingWhileAsked_data();
    void keysWaitingWhileAsked();
    void categoryImport_data();
    void categoryImport();
    void editFileFromList();
    void editSaveReopenRoundTrip();

private:
    // Starts the program on `catalog` below the fixture's library directory.
    void Start(const Catalog& catalog, bool edit);
    void StartOnFile(const QString& path, bool edit);
    // A file of the library, `path` relative to it (UTF-8).
    void MakeFile(const char* path) { m_gui->WriteFile(QString::fromUtf8(path), "x"); }
    // A path in the library directory (UTF-8).
    std::string P(const char* relative) const {
        return m_gui->Path(QString::fromUtf8(relative)).toStdString();
    }
    // This and the accessors below ask the fixture anew at each call, so they must not be used
    // before Start() or StartOnFile(). A pointer taken from them should not be kept across opening
    // another document.
    MainWindow* Window() const { return m_gui->Window(); }
    CatalogDocument* Doc() const { return m_gui->App()->Document(); }
    Catalog& Cat() const { return Doc()->GetCatalog(); }
    FolderTreeView* Tree() const { return Window()->FolderTree(); }
    FileListView* List() const { return Window()->FileList(); }
    // Takes a path below the root, with backslashes, and puts the root's name in front. A folder
    // that is not there is created, so this cannot be used to check that one was deleted; count
    // `folders` or look at `children` for that.
    CatalogFolder* Folder(const char* utf8Path) {
        return Cat().FindOrCreateFolder(std::string(Cat().Name()) + "\\" + W(utf8Path));
    }

    // A modal dialog that closed may leave no window active; focus moves only in an active one.
    void Activate() {
        Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Window()));
    }
    // The focused view decides which commands are enabled and where a key goes. Focus arrives
    // through events, hence the waiting comparison.
    void FocusTree() {
        Activate();
        Tree()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Tree()));
    }
    void FocusList() {
        Activate();
        List()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(List()));
    }
    void SelectFolder(CatalogFolder* folder) {
        QTreeWidgetItem* item = FolderTreeView::FolderItem(folder);
        // A failed check leaves only this helper: the test is marked as failed, but its body goes
        // on after the call. Here it keeps a null item from becoming the current one.
        QVERIFY(item);
        Tree()->setCurrentItem(item);
    }
    // Chooses an item of the Edit menu as the user would.
    void Menu(const char* name) {
        // Brings the enabled states up to date with the present focus and selection; without it
        // the check below would see those of an earlier moment.
        Window()->UpdateActions();
        // Only the Edit menu's own actions are searched, so an action that exists in the window
        // but is not in this menu fails the test.
        QMenu* edit = Window()->findChild<QMenu*>(QStringLiteral("menuEdit"));
        for (QAction* action : edit->actions()) {
            if (action->objectName() == QLatin1String(name)) {
                // trigger() on a disabled action does nothing and says nothing, so the state is
                // checked first.
                QVERIFY2(action->isEnabled(), qPrintable(action->text()));
                action->trigger();
                return;
            }
        }
        QFAIL("no such item in the Edit menu");
    }
    // A key pressed in the widget, and the commands it posts carried out.
    static void Key(QWidget* widget, Qt::Key key) {
        // The key only posts its command. Without the processEvents() call the checks that follow
        // would run before the command does.
        QTest::keyClick(widget, key);
        QCoreApplication::processEvents();
    }
    // Runs `action`; the description dialog that it opens, if any, is handed to `drive`
    // (which must close it). Returns whether a dialog opened.
    bool WithDialog(const std::function<void()>& action,
                    const std::function<void(DescriptionDialog&)>& drive) {
        bool opened = false;
        QTimer poll;
        poll.setInterval(0);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Some other modal window gives null here, and polling goes on until a description
            // dialog is the active one.
            auto* dialog = qobject_cast<DescriptionDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the dialog is driven: events handled during `drive` would otherwise
            // fire the timer again and drive the same dialog twice.
            poll.stop();
            opened = true;
            // Taken while the dialog still exists, for tests that check which widget it was opened
            // over.
            m_dialogParent = dialog->parentWidget();
            drive(*dialog);
        });
        poll.start();
        action();
        // Runs commands that `action` has only posted, while the timer is still able to catch a
        // dialog they open.
        QCoreApplication::processEvents();
        poll.stop();
        return opened;
    }
    static void PressOk(DescriptionDialog& d) {
        QTest::mouseClick(Child<QPushButton>(d, "okButton"), Qt::LeftButton);
    }
    static void PressCancel(DescriptionDialog& d) {
        QTest::mouseClick(Child<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    }
    // Read through the model in row order, so it shows both what the list holds and how it is
    // sorted.
    QStringList RowNames() const {
        QStringList names;
        for (int r = 0; r < List()->Model()->rowCount(); ++r)
            names << List()->Model()->index(r, ColumnIndex(FileColumn::Name)).data().toString();
        return names;
    }
    void TickComplexes(bool on) {
        QCheckBox* box = Window()->GetSearchBar()->ComplexesBox();
        // A click toggles, so it is made only when the state differs. It is aimed near the left
        // edge because a check box reacts only over its mark and text, and the centre of a wide
        // box may lie beyond them.
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QCOMPARE(Window()->IsComplexes(), on);
    }

    // New for each test and each data row: made in init(), started by the test itself once its
    // files are on disk, and destroyed in cleanup().
    std::unique_ptr<GuiFixture> m_gui;
    // Requests in the order they were made; an empty vector proves that no file dialog was asked
    // for.
    std::vector<FileDialogRequest> m_fileRequests;
    // An empty path stands for a cancelled dialog. The value stays in force for later dialogs
    // until it is changed.
    QString m_nextPath;  // for file dialogs
    // Set only when WithDialog() catches a dialog, and left as it was otherwise, so it is
    // meaningful only after a call that returned true.
    QWidget* m_dialogParent = nullptr;
};

void EditingTest::initTestCase() {
    UsePrivateSettings();
}

void EditingTest::init() {
    m_gui = std::make_unique<GuiFixture>();
    // These two live in the test object, not in the fixture, so the values of the previous test
    // would still be there.
    m_fileRequests.clear();
    m_nextPath.clear();
    // Stands in for the file dialog: notes what was asked and returns at once with the path the
    // test has set.
    AppFileDialog::SetAnswerer([this](const FileDialogRequest& request) {
        m_fileRequests.push_back(request);
        return m_nextPath;
    });
}

void EditingTest::cleanup() {
    // A test can fail before it has a window, and then there is no document to mark.
    if (m_gui->Window())
        Doc()->SetModified(false);  // no question at the end
    m_gui.reset();
}

// The program loads the catalog back from the file, so it works on a copy. Pointers into `catalog`
// say nothing about the open document; tests have to look folders up again through Folder() or
// Cat().
void EditingTest::Start(const Catalog& catalog, bool edit) {
    const std::string path = P("start.nm");
    SaveCatalog(catalog, path);
    StartOnFile(QString::fromStdString(path), edit);
}

// The mode comes from the command line alone: with "-edit" the window must be in editing mode,
// without it in viewing mode.
void EditingTest::StartOnFile(const QString& path, bool edit) {
    QVERIFY(m_gui->Start(edit ? QStringList{QStringLiteral("-edit"), path} : QStringList{path}));
    QCOMPARE(Window()->IsEditMode(), edit);
}

void EditingTest::viewingModeChangesNothing() {
    MakeFile("NORM/new.doc");
    // The disk holds a file and a subdirectory that the catalog lacks, and below a category file
    // waits to be chosen, so each reading command would leave a trace if it ran.
    fs::create_directories(P("NORM/New"));
    Catalog c;
    CatalogFolder* norm = c.FindOrCreateFolder("NORM");
    AddFiles(*norm, {"a.doc", "b.doc"});
    c.categories = {{1, "1 A"}};
    c.RebuildFolders();
    Start(c, false);
    m_gui->WriteFile(QStringLiteral("cat.txt"), "5 X\r\n");
    m_nextPath = QString::fromStdString(P("cat.txt"));
    // Taken from the loaded document, not from `c`, so that loading itself cannot account for a
    // difference.
    const std::string before = Dump(Cat());

    FocusTree();
    SelectFolder(Folder("NORM"));
    const bool treeDialog = WithDialog(
        [&] {
            // Triggered directly, since Menu() would fail the test on a disabled action. The drive
            // function is PressOk, so a dialog that did open would be accepted and its effect
            // seen.
            m_gui->Action("actionReadFolder")->trigger();
            m_gui->Action("actionReadCategories")->trigger();
            Key(Tree(), Qt::Key_Delete);
            m_gui->Action("actionView")->trigger();  // opens or closes the item only
        },
        PressOk);
    FocusList();
    List()->SelectRow(0);
    const bool listDialog = WithDialog(
        [&] {
            Key(List(), Qt::Key_Insert);
            Key(List(), Qt::Key_Delete);
            m_gui->Action("actionInsert")->trigger();
        },
        PressOk);
    QVERIFY(!treeDialog);
    QVERIFY(!listDialog);
    QVERIFY(m_gui->messages.empty());
    QVERIFY(m_fileRequests.empty());
    QCOMPARE(Dump(Cat()), before);
    QVERIFY(!Doc()->IsModified());
}

// Reads the same folder several times while the disk changes underneath, and checks what is added,
// kept and marked. The steps build on each other: the descriptions given after the first read are
// what shows later that old entries were kept.
void EditingTest::readFolderFollowsTheDisc() {
    for (const char* f : {"NORM/a.doc", "NORM/c.doc", "NORM/Sub/x.doc", "top.doc"})
        MakeFile(f);
    fs::create_directories(P("OTHER"));
    // An empty file opens as a catalog with nothing in it but the root.
    m_gui->WriteFile(QStringLiteral("empty.nm"), "");
    StartOnFile(QString::fromStdString(P("empty.nm")), true);

    // The root first: its subdirectories only.
    FocusTree();
    Menu("actionReadFolder");
    QVERIFY(Doc()->IsModified());
    // NORM and OTHER. The file top.doc lies beside them and must not be taken, as the next check
    // shows.
    QCOMPARE(Cat().children.size(), size_t(2));
    QVERIFY(Cat().files.empty());
    CatalogFolder* norm = Cat().children[0].get();
    QCOMPARE(norm->Name(), std::string("NORM"));

    SelectFolder(norm);
    Menu("actionReadFolder");
    // The item is looked up after the read, so this holds whether or not the tree made new items
    // for the folder.
    QCOMPARE(Tree()->currentItem(), FolderTreeView::FolderItem(norm));
    QCOMPARE(RowNames(), QStringList({"a.doc", "c.doc"}));
    QCOMPARE(norm->children.size(), size_t(1));
    QVERIFY(norm->children[0]->files.empty());  // one level only
    const std::vector<QIcon> images = ImageStripIcons();
    // Icon 7 goes with two files that have no description. Once both are described and the folder
    // is read again it is icon 2, and after the third read, with b.doc undescribed and c.doc
    // missing, it is 7 again.
    QCOMPARE(IconImage(FolderTreeView::FolderItem(norm)->icon(0)), IconImage(images[7]));

    // Twice in a row: nothing new, nothing marked.
    for (CatalogFile& f : norm->files)
        norm->SetDescription(f, "described");
    Menu("actionReadFolder");
    QCOMPARE(norm->files.size(), size_t(2));
    for (const CatalogFile& f : norm->files)
        QVERIFY(!f.IsMissing());
    QCOMPARE(IconImage(FolderTreeView::FolderItem(norm)->icon(0)), IconImage(images[2]));

    // Renamed in letter case, deleted, a subdirectory gone, a new file.
    fs::rename(P("NORM/a.doc"), P("NORM/A.DOC"));
    fs::remove(P("NORM/c.doc"));
    fs::remove_all(P("NORM/Sub"));
    MakeFile("NORM/b.doc");
    Menu("actionReadFolder");
    // The new b.doc is sorted in between, so index 1 is now b.doc and c.doc has moved from 1 to 2.
    // The deleted file stays in the list, marked as missing and with its description, and the same
    // mark is put on the subfolder.
    QCOMPARE(RowNames(), QStringList({"a.doc", "b.doc", "c.doc"}));
    QCOMPARE(norm->files[0].Description(), std::string("described"));
    QVERIFY(!norm->files[0].IsMissing());
    QVERIFY(norm->files[1].Description().empty());
    QVERIFY(norm->files[2].IsMissing());
    QCOMPARE(norm->files[2].Description(), std::string("described"));
    QVERIFY(norm->children[0]->IsMissing());
    QCOMPARE(IconImage(FolderTreeView::FolderItem(norm)->icon(0)), IconImage(images[7]));
    QVERIFY(m_gui->messages.empty());

    // With the list active the command is not there to give.
    FocusList();
    Window()->UpdateActions();
    QVERIFY(!m_gui->Action("actionReadFolder")->isEnabled());
    FocusTree();

    // The directory of a folder missing on disk: nothing changes.
    Doc()->SetModified(false);
    const std::string before = Dump(Cat());
    // This is Sub, whose directory was removed above.
    SelectFolder(norm->children[0].get());
    Menu("actionReadFolder");
    QCOMPARE(Dump(Cat()), before);
    QVERIFY(!Doc()->IsModified());
}

void EditingTest::readReportsSkippedNames() {
    MakeFile("D/ok.doc");
    // This name has a character the catalog cannot store. The file is left out and its full path
    // is given in a single message, while ok.doc is read as usual.
    MakeFile("D/文.doc");
    Catalog c;
    c.FindOrCreateFolder("D");
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    SelectFolder(Folder("D"));
    Menu("actionReadFolder");
    QCOMPARE(RowNames(), QStringList({"ok.doc"}));
    QCOMPARE(m_gui->messages.size(), size_t(1));
    QCOMPARE(m_gui->messages[0].text,
             QStringLiteral("Имена, которые нельзя записать в каталог, пропущены:\n\n") +
                 m_gui->Dir() + QStringLiteral("/D/文.doc"));
}

// The catalog file, its listings and its content index lie among the documents; they are
// none of them.
void EditingTest::readPassesOverTheCatalogsOwnFiles() {
    MakeFile("NORM/a.doc");
    Catalog c;
    c.FindOrCreateFolder("NORM");
    c.RebuildFolders();
    // The catalog is saved inside the very folder that is read, and saving writes a .txt and an
    // .rtf listing beside it. The index is a directory, so it would turn up as a subfolder rather
    // than a file.
    const std::string path = P("NORM/cat.nm");
    SaveCatalog(c, path);
    fs::create_directories(P("NORM/cat.idx"));
    StartOnFile(QString::fromStdString(path), true);
    FocusTree();
    SelectFolder(Folder("NORM"));
    Menu("actionReadFolder");
    QCOMPARE(RowNames(), QStringList({"a.doc"}));
    QVERIFY(Folder("NORM")->children.empty());
}

void EditingTest::deleteBranch() {
    Catalog c;
    // Creates the folders on the way as well. With the root and Z that makes five: root, А, А\Б,
    // А\Б\В, Z.
    AddFiles(*c.FindOrCreateFolder(W("А\\Б\\В")), {"deep.doc"});
    AddFiles(*c.FindOrCreateFolder(W("А")), {"a.doc"});
    AddFiles(*c.FindOrCreateFolder("Z"), {"z.doc"});
    c.RebuildFolders();
    Start(c, true);
    FocusTree();

    // The root is never deleted, and nothing is asked.
    Key(Tree(), Qt::Key_Delete);
    QVERIFY(m_gui->messages.empty());

    CatalogFolder* b = Folder("А\\Б");
    SelectFolder(b);
    // Holds for the next question only; the Delete after it is answered with OK without being set.
    m_gui->answers = {MessageAnswer::Cancel};
    Key(Tree(), Qt::Key_Delete);
    QCOMPARE(m_gui->messages.size(), size_t(1));
    // The question shows the folder as a path on disk, with forward slashes and one at the end,
    // though the catalog joins folders with backslashes.
    QCOMPARE(m_gui->messages[0].text,
             QStringLiteral("Действительно удалить каталог\n") + m_gui->Dir() + "/А/Б/");
    QCOMPARE(m_gui->messages[0].tone, MessageTone::Question);
    QCOMPARE(m_gui->messages[0].answers, MessageAnswers::OkCancel);
    QCOMPARE(Cat().folders.size(), size_t(5));
    QVERIFY(!Doc()->IsModified());

    Key(Tree(), Qt::Key_Delete);  // OK
    // Б took its subfolder В along, so root, А and Z are left, and the parent А becomes the
    // current folder.
    QCOMPARE(Cat().folders.size(), size_t(3));
    CatalogFolder* a = Folder("А");
    QVERIFY(a->children.empty());
    QCOMPARE(FolderTreeView::FolderItem(a)->childCount(), 0);
    QCOMPARE(Tree()->currentItem(), FolderTreeView::FolderItem(a));
    QCOMPARE(RowNames(), QStringList({"a.doc"}));
    QVERIFY(Doc()->IsModified());

    // The last subfolders of the root.
    Key(Tree(), Qt::Key_Delete);
    SelectFolder(Cat().children[0].get());
    Key(Tree(), Qt::Key_Delete);
    QCOMPARE(Cat().folders.size(), size_t(1));
    QCOMPARE(Tree()->topLevelItem(0)->childCount(), 0);
    QCOMPARE(Tree()->currentItem(), Tree()->topLevelItem(0));
}

void EditingTest::describeFolder() {
    Catalog c;
    AddFiles(*c.FindOrCreateFolder("NORM"), {"a.doc"});
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    CatalogFolder* norm = Folder("NORM");
    SelectFolder(norm);
    // Kept across the edits on purpose: the checks at the end compare this pointer and the image
    // below with the state after them.
    QTreeWidgetItem* item = FolderTreeView::FolderItem(norm);
    const QImage image = IconImage(item->icon(0));

    // Text is typed before Cancel, so the checks show that it is thrown away, not merely that
    // nothing was entered.
    QVERIFY(WithDialog([&] { Menu("actionEdit"); },
                       [](DescriptionDialog& d) {
                           TypeText(Child<QPlainTextEdit>(d, "descriptionEdit"), "Нормы");
                           PressCancel(d);
                       }));
    QVERIFY(!Doc()->IsModified());
    QVERIFY(norm->Description().empty());

    QVERIFY(WithDialog([&] { Menu("actionEdit"); },
                       [](DescriptionDialog& d) {
                           QVERIFY(!Child<QLineEdit>(d, "fileNameEdit")->isVisible());
                           TypeText(Child<QPlainTextEdit>(d, "descriptionEdit"), "Нормы");
                           PressOk(d);
                       }));
    // The parent depends on the command: the tree for a folder's description, the list for a new
    // file, the main window for a file edited from the list.
    QCOMPARE(m_dialogParent, static_cast<QWidget*>(Tree()));
    QCOMPARE(norm->Description(), W("Нормы"));
    QVERIFY(Doc()->IsModified());
    QCOMPARE(List()->Model()->Title(), QStringLiteral("Нормы"));
    QCOMPARE(item, FolderTreeView::FolderItem(norm));  // the tree was not refilled
    QCOMPARE(item->text(0), QStringLiteral("NORM"));
    QCOMPARE(IconImage(item->icon(0)), image);
}

// The list shows files of OTHER while the tree stands on NORM. A new file goes to the tree's
// folder, not to that of the selected row, and the list then leaves the search result for that
// folder.
void EditingTest::insertWhileSearchResultShown() {
    Catalog c;
    CatalogFolder* norm = c.FindOrCreateFolder("NORM");
    AddFiles(*norm, {"B.RAR", "C.RAR"});
    for (CatalogFile& f : norm->files)
        norm->SetDescription(f, "described");
    CatalogFolder* other = c.FindOrCreateFolder("OTHER");
    AddFiles(*other, {"m1.doc", "m2.doc"});
    for (CatalogFile& f : other->files)
        other->SetDescription(f, W("кровля"));
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    SelectFolder(Folder("NORM"));

    Window()->GetSearchBar()->SearchBox()->setEditText(QStringLiteral("кровля"));
    m_gui->Action("actionSearch")->trigger();
    // Waits, as the result need not be in the list when trigger() returns.
    QTRY_COMPARE(RowNames(), QStringList({"m1.doc", "m2.doc"}));
    FocusList();
    List()->SelectRow(1);

    QVERIFY(WithDialog([&] { Key(List(), Qt::Key_Insert); },
                       [](DescriptionDialog& d) {
                           // The missing mark is ticked beforehand for a file entered by hand, and
                           // OK carries it over to the new entry.
                           QVERIFY(Child<QCheckBox>(d, "missingCheck")->isChecked());
                           TypeText(Child<QLineEdit>(d, "fileNameEdit"), "A.RAR");
                           PressOk(d);
                       }));
    QCOMPARE(m_dialogParent, static_cast<QWidget*>(List()));
    CatalogFolder* target = Folder("NORM");
    QCOMPARE(target->files.size(), size_t(3));
    // Added last but sorted first. Row 1 was m2.doc before and is B.RAR now: the selection keeps
    // its row number, not its file.
    QCOMPARE(target->files[0].Name(), std::string("A.RAR"));
    QVERIFY(target->files[0].IsMissing());
    QCOMPARE(RowNames(), QStringList({"A.RAR", "B.RAR", "C.RAR"}));
    QCOMPARE(List()->SelectedRow(), 1);  // the same place, not the new file
    QVERIFY(Doc()->IsModified());
}

void EditingTest::insertRefusedWithComplexesAndOnCancel() {
    Catalog c;
    AddFiles(*c.FindOrCreateFolder("NORM"), {"B.RAR"});
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    SelectFolder(Folder("NORM"));
    FocusList();
    const std::string before = Dump(Cat());

    QVERIFY(WithDialog([&] { Key(List(), Qt::Key_Insert); }, PressCancel));
    // With complexes shown the list is not the content of one folder, and Insert opens no dialog
    // at all. PressOk is passed only so that a dialog opened after all would be closed and seen.
    TickComplexes(true);
    // The click on the check box may have taken the focus from the list, and the key must go
    // there.
    FocusList();
    QVERIFY(!WithDialog([&] { Key(List(), Qt::Key_Insert); }, PressOk));
    QCOMPARE(Dump(Cat()), before);
    QVERIFY(!Doc()->IsModified());
}

void EditingTest::deleteFiles() {
    Catalog c;
    AddFiles(*c.FindOrCreateFolder("ONE"), {"only.doc"});
    AddFiles(*c.FindOrCreateFolder("THREE"), {"a.doc", "b.doc", "c.doc"});
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    SelectFolder(Folder("ONE"));
    FocusList();
    List()->SelectRow(0);

    // Used up by the first question; the second Delete gets OK.
    m_gui->answers = {MessageAnswer::Cancel};
    Key(List(), Qt::Key_Delete);
    QCOMPARE(m_gui->messages.size(), size_t(1));
    QCOMPARE(m_gui->messages[0].text, QStringLiteral("Действительно удалить файл\nonly.doc"));
    QCOMPARE(m_gui->messages[0].answers, MessageAnswers::OkCancel);
    QCOMPARE(Folder("ONE")->files.size(), size_t(1));
    QVERIFY(!Doc()->IsModified());

    Key(List(), Qt::Key_Delete);
    QVERIFY(Folder("ONE")->files.empty());
    QCOMPARE(List()->Model()->rowCount(), 0);
    // No row is left to select.
    QCOMPARE(List()->SelectedRow(), -1);
    QVERIFY(Doc()->IsModified());

    FocusTree();
    SelectFolder(Folder("THREE"));
    FocusList();
    List()->SelectRow(0);
    Key(List(), Qt::Key_Delete);
    QCOMPARE(RowNames(), QStringList({"b.doc", "c.doc"}));
    QCOMPARE(List()->SelectedRow(), 0);  // the file that followed
    // Row 1 is c.doc, now the last. No file follows it, so nothing is selected afterwards; the
    // selection does not move up to b.doc.
    List()->SelectRow(1);
    Key(List(), Qt::Key_Delete);  // the last row
    QCOMPARE(RowNames(), QStringList({"b.doc"}));
    QCOMPARE(List()->SelectedRow(), -1);
}

void EditingTest::keysWaitingWhileAsked_data() {
    QTest::addColumn<bool>("inTree");
    QTest::newRow("file") << false;
    QTest::newRow("folder") << true;
}

// A second Delete pressed before the question shows is ignored while the question is open:
// it must not ask about the same entry again and then delete what took its place.
void EditingTest::keysWaitingWhileAsked() {
    QFETCH(bool, inTree);
    Catalog c;
    AddFiles(*c.FindOrCreateFolder("THREE"), {"a.doc", "b.doc", "c.doc"});
    // With two subfolders R takes the place of Q once Q is gone, so a second Delete carried out
    // late would hit R. Among the files b.doc would take the place of a.doc in the same way.
    c.FindOrCreateFolder("THREE\\Q");
    c.FindOrCreateFolder("THREE\\R");
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    SelectFolder(Folder("THREE"));
    QWidget* view = Tree();
    if (inTree) {
        SelectFolder(Folder("THREE\\Q"));
    } else {
        FocusList();
        List()->SelectRow(0);
        view = List();
    }

    // The question runs the event loop, as a modal message box does.
    static int asked;
    // Static because the answerer captures nothing, and so set back for each data row.
    asked = 0;
    AppMessageBox::SetAnswerer([](const MessageRequest& request) {
        ++asked;
        // The heart of the test: the command of the second key arrives here, while the first
        // question is still open.
        QCoreApplication::processEvents();
        return request.answers == MessageAnswers::YesNoCancel ? MessageAnswer::No
                                                              : MessageAnswer::Ok;
    });
    // Not Key(), which would carry out the first command before the second key is pressed. Both
    // must be waiting before the first question shows.
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Delete);
    QCoreApplication::processEvents();

    QCOMPARE(asked, 1);
    // Index 0 is the root, so THREE comes next.
    const CatalogFolder* three = Cat().folders.at(1);
    QCOMPARE(three->Name(), std::string("THREE"));
    if (inTree) {
        QCOMPARE(three->children.size(), size_t(1));
        QCOMPARE(three->children[0]->Name(), std::string("R"));
        // Deleting a folder in the tree leaves the files of its parent alone, and deleting a file
        // leaves both subfolders.
        QCOMPARE(three->files.size(), size_t(3));
    } else {
        QCOMPARE(RowNames(), QStringList({"b.doc", "c.doc"}));
        QCOMPARE(three->children.size(), size_t(2));
    }
}

void EditingTest::deleteWhileComplexesShown() {
    Catalog c;
    CatalogFolder* norm = c.FindOrCreateFolder("NORM");
    AddFiles(*norm, {"a.doc", "b.doc", "c.doc"});
    // Complex 3 gets a.doc and b.doc; c.doc belongs to none and must not show in its list.
    norm->SetComplexes(norm->files[0], std::vector<ComplexId>{3});
    norm->SetComplexes(norm->files[1], std::vector<ComplexId>{3});
    c.categories = {{1, "1 X"}, {3, "3 Y"}};
    c.RebuildFolders();
    Start(c, true);
    TickComplexes(true);
    FocusTree();
    // In complexes mode the top-level items are the categories: item 0 is "1 X", item 1 is "3 Y".
    Tree()->setCurrentItem(Tree()->topLevelItem(1));  // complex 3
    QCOMPARE(RowNames(), QStringList({"a.doc", "b.doc"}));
    FocusList();
    List()->SelectRow(0);
    Key(List(), Qt::Key_Delete);
    QCOMPARE(RowNames(), QStringList({"b.doc"}));
    QCOMPARE(List()->Model()->Title(), QStringLiteral("Комплекс 3"));
    // The file is gone from its folder, three files down to two, and not merely from the complex,
    // while the list goes on showing complex 3.
    QCOMPARE(Folder("NORM")->files.size(), size_t(2));
}

void EditingTest::categoryImport_data() {
    QTest::addColumn<QByteArray>("file");  // as stored: code page 866
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("tree");  // top-level items in complexes mode

    // Literals here are UTF-8; they go through code page 1251 to 866, the form the file has on
    // disk.
    const auto dos = [](const char* utf8) {
        return QByteArray::fromStdString(Cp1251ToCp866(Utf8ToCp1251(utf8)));
    };
    // The comment line is dropped and the leading spaces before 12 are kept. "31 Окна" is accepted
    // too, but not as a top-level item: three categories, two of them in `tree`.
    QTest::newRow("good file") << dos("; комплексы\r\n  12 Кровли\r\n3 Стены\r\n31 Окна\r\n")
                               << true << QStringList({"  12 Кровли", "3 Стены"});
    // A file with no categories in it is still a good file, and it empties the old list.
    QTest::newRow("comments only") << dos("; nothing\r\n\r\n") << true << QStringList();
    // A semicolon marks a comment only at the very start of a line. One bad line refuses the whole
    // file, so "3 Стены" is not taken over either and the old category stays.
    QTest::newRow("suspicious file")
        << dos("3 Стены\r\n  ; not a comment\r\n") << false << QStringList({"1 Old"});
}

void EditingTest::categoryImport() {
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QFETCH(QStringList, tree);

    Catalog c;
    c.categories = {{1, "1 Old"}};
    c.RebuildFolders();
    Start(c, true);
    TickComplexes(true);
    const std::string path = P("category.txt");
    m_gui->WriteFile(QStringLiteral("category.txt"), file.toStdString());

    // Cancelled: nothing at all.
    Menu("actionReadCategories");
    QCOMPARE(m_fileRequests.size(), size_t(1));
    QCOMPARE(m_fileRequests[0].initialPath, QStringLiteral("category.txt"));
    QCOMPARE(m_fileRequests[0].filter, QStringLiteral("Текстовые файлы (*.txt);;Все файлы (*.*)"));
    QVERIFY(!m_fileRequests[0].save);
    QVERIFY(!Doc()->IsModified());

    m_nextPath = QString::fromStdString(path);
    Menu("actionReadCategories");
    QCOMPARE(Doc()->IsModified(), accepted);
    QStringList shown;
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
        shown << Tree()->topLevelItem(i)->text(0);
    QCOMPARE(shown, tree);
    if (accepted) {
        QVERIFY(m_gui->messages.empty());
        QCOMPARE(Cat().categories.size(), size_t(tree.isEmpty() ? 0 : 3));
    } else {
        QCOMPARE(m_gui->messages.size(), size_t(1));
        // The message names the file and quotes the offending line as it stands, leading spaces
        // included.
        QCOMPARE(m_gui->messages[0].text, QStringLiteral("Подозрительный файл\n") + m_nextPath +
                                              QStringLiteral("\n\n  ; not a comment"));
        QCOMPARE(m_gui->messages[0].tone, MessageTone::Plain);
        QCOMPARE(m_gui->messages[0].answers, MessageAnswers::Ok);
        QCOMPARE(Cat().categories.size(), size_t(1));
    }
}

void EditingTest::editFileFromList() {
    Catalog c;
    CatalogFolder* many = c.FindOrCreateFolder("MANY");
    // Names run from f000.doc to f199.doc, enough rows that the list has to scroll.
    for (int i = 0; i < 200; ++i)
        many->AddFile(QStringLiteral("f%1.doc").arg(i, 3, 10, QLatin1Char('0')).toStdString());
    c.RebuildFolders();
    Start(c, true);
    FocusTree();
    SelectFolder(Folder("MANY"));
    FocusList();
    List()->scrollTo(List()->Model()->index(120, ColumnIndex(FileColumn::Name)),
                     QAbstractItemView::PositionAtCenter);
    const int scroll = List()->verticalScrollBar()->value();
    QVERIFY(scroll > 0);
    // The row is taken from the middle of what is visible, as the height of the list is not known
    // beforehand. Selecting it must not scroll, or the position compared later would mean nothing.
    const int row = List()->indexAt(QPoint(5, List()->viewport()->height() / 2)).row();
    List()->SelectRow(row);
    QCOMPARE(List()->verticalScrollBar()->value(), scroll);

    QVERIFY(WithDialog([&] { Key(List(), Qt::Key_Return); },
                       [](DescriptionDialog& d) {
                           QVERIFY(Child<QLineEdit>(d, "fileNameEdit")->isReadOnly());
                           TypeText(Child<QPlainTextEdit>(d, "descriptionEdit"), "Описан");
                           PressOk(d);
                       }));
    QCOMPARE(m_dialogParent, static_cast<QWidget*>(Window()));
    QCOMPARE(Folder("MANY")->files[static_cast<size_t>(row)].Description(), W("Описан"));
    QVERIFY(Doc()->IsModified());
    // The edit changes the row in place: selection and scroll position stay, and the new text
    // shows in the same row.
    QCOMPARE(List()->SelectedRow(), row);
    QCOMPARE(List()->verticalScrollBar()->value(), scroll);
    QCOMPARE(List()->Model()->index(row, ColumnIndex(FileColumn::Description)).data().toString(),
             QStringLiteral("Описан"));

    // The first edit left the mark set; it is cleared so that the check after Cancel can tell
    // something.
    Doc()->SetModified(false);
    QVERIFY(WithDialog([&] { Key(List(), Qt::Key_Return); }, PressCancel));
    QVERIFY(!Doc()->IsModified());
}

// A whole session: read from disk, describe, insert, import categories, save, reopen. The content
// is compared in memory first and then byte by byte on disk, so neither a loss in saving nor one
// in loading passes.
void EditingTest::editSaveReopenRoundTrip() {
    for (const char* f : {"Нормы/СНиП 1.doc", "Нормы/b.rar", "Нормы/Часть/c.doc"})
        MakeFile(f);
    m_gui->WriteFile(QStringLiteral("empty.nm"), "");
    StartOnFile(QString::fromStdString(P("empty.nm")), true);

    // Catalogue from nothing, describe, import categories.
    FocusTree();
    Menu("actionReadFolder");
    CatalogFolder* norm = Folder("Нормы");
    SelectFolder(norm);
    Menu("actionReadFolder");
    QVERIFY(WithDialog([&] { Menu("actionEdit"); },
                       [](DescriptionDialog& d) {
                           TypeText(Child<QPlainTextEdit>(d, "descriptionEdit"), "Нормы");
                           PressOk(d);
                       }));
    FocusList();
    List()->SelectRow(1);
    QVERIFY(WithDialog([&] { Key(List(), Qt::Key_Return); },
                       [](DescriptionDialog& d) {
                           auto* text = Child<QPlainTextEdit>(d, "descriptionEdit");
                           TypeText(text, "Первая");
                           // Return starts a new line in the description and does not close the
                           // dialog. The catalog stores the break as CR LF, which is checked after
                           // saving.
                           QTest::keyClick(text, Qt::Key_Return);
                           TypeText(text, "вторая");
                           // Complex numbers are entered before any category exists; the
                           // categories are imported only further down.
                           TypeText(Child<QLineEdit>(d, "complexesEdit"), "12, 3");
                           PressOk(d);
                       }));
    FocusList();
    QVERIFY(WithDialog([&] { Key(List(), Qt::Key_Insert); },
                       [](DescriptionDialog& d) {
                           TypeText(Child<QLineEdit>(d, "fileNameEdit"), "Новый.doc");
                           PressOk(d);
                       }));
    m_gui->WriteFile(QStringLiteral("category.txt"),
                     Cp1251ToCp866(Utf8ToCp1251("3 Стены\r\n12 Кровли\r\n")));
    m_nextPath = QString::fromStdString(P("category.txt"));
    Menu("actionReadCategories");
    QVERIFY(m_gui->messages.empty());

    // Save as, then reopen.
    const QString saved = QString::fromStdString(P("out.nm"));
    m_nextPath = saved;
    Menu("actionSaveAs");
    QVERIFY(!Doc()->IsModified());
    // Taken after saving and before the reopening, which replaces the content it describes.
    const std::string inMemory = Dump(Cat());
    QVERIFY(inMemory.find(W("Первая\r\nвторая")) != std::string::npos);

    QVERIFY(m_gui->App()->OpenDocumentFile(saved));
    QCOMPARE(Dump(Cat()), inMemory);
    QCOMPARE(Tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Нормы"));

    // The file and both listings are what the core writes for the catalog read back.
    Catalog reread;
    LoadCatalog(saved.toStdString(), reread);
    // The copy gets the name of the open catalog, so that a different root name cannot make the
    // files differ.
    reread.SetName(Cat().Name());
    const std::string again = P("again.nm");
    SaveCatalog(reread, again);
    // One SaveCatalog() call writes all three, the catalog and its two listings.
    for (const char* ext : {".nm", ".txt", ".rtf"}) {
        const std::string a = ReadBytes(P("out") + ext);
        // ReadBytes() gives an empty string for a file that is not there, so two absent files
        // would otherwise count as equal.
        QVERIFY2(!a.empty(), ext);
        QVERIFY2(a == ReadBytes(P("again") + ext), ext);
    }
}

QTEST_MAIN(EditingTest)
#include "EditingTest.moc"
