// Every command of the window, walked: each item of every menu and each key, in the mode it
// belongs to, does what it is there for.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <vector>

#include "GuiFixture.h"
#include "desktop/ManualOpen.h"
#include "desktop/ShellOpen.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "list/FileListView.h"
#include "tree/FolderTreeView.h"

using namespace nemra;

namespace {

// How a command is given.
enum class Way { Menu, Key, Button };

// One row of the table serves up to three test rows, one for each way it names. They share
// `prepare` and `check`, so both must hold whether the command comes from the menu, a key or a
// button, and each row runs on a fixture of its own.
struct Command {
    const char* label;
    bool editMode;
    // everyItemAndKeyIsWalked compares these names with those in the menu bar, so a new menu item
    // needs a row here before that test passes.
    const char* menuItem;  // the objectName of its menu item, or null
    QKeySequence key;      // pressed where `prepare` put the focus; empty: none
    const char* button;    // the objectName of its search bar button, or null
    // Brings the window to where the command applies and gives the focus to where its key
    // goes.
    std::function<void(GuiFixture&)> prepare;
    // Runs shortly after the command, with modal dialogs still being closed. The window may be
    // gone by then, as after the exit commands.
    std::function<void(GuiFixture&)> check;
};

// A modal dialog the command opened: its name and its parent's, recorded and closed.
struct OpenedDialog {
    // Object names, not titles. `parent` stays empty for a dialog without a parent.
    QString name;
    QString parent;
};
// Written by DialogCloser's timer and read by ExpectDialog. It holds only the last dialog seen,
// and init() empties it so that one test's dialog cannot satisfy the next.
OpenedDialog g_dialog;

// Waits, since focus can arrive through the event loop. A failed comparison marks the test as
// failed but returns from this helper only; the caller goes on.
void Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

// The folder comes first: the row is looked up by name in the list that is then shown, so its
// number means nothing before that.
void FocusRow(GuiFixture& f, const QString& folder, const QString& row) {
    f.SelectFolder(folder);
    Focus(f.List());
    f.List()->SelectRow(f.RowOf(row));
}

// Leaves the text typed but not searched for; a caller that wants the search sends Enter itself.
// Qt makes an editable combo box the focus proxy of its line edit, so the widget in focus is the
// box and Focus(edit) would not do; the search bar is asked instead.
void Type(GuiFixture& f, const QString& text) {
    QLineEdit* edit = f.Window()->GetSearchBar()->SearchBox()->lineEdit();
    edit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(f.Window()->GetSearchBar()->SearchBoxHasFocus());
    edit->clear();
    TypeText(edit, text);
}

// Only the name is waited for: the closer sets both fields in one assignment, so once the name is
// there the parent is too.
void ExpectDialog(const char* name, const char* parent) {
    QTRY_COMPARE(g_dialog.name, QString(name));
    QCOMPARE(g_dialog.parent, QString(parent));
}

// The text pane shown (each command starts without it), z.txt of C on disk and selected after
// a search for its word.
void SelectMarkedText(GuiFixture& f) {
    // The word stands twice, which gives the marks their count: "1 из 2" on selection, "2 из 2"
    // after one step forward.
    f.WriteFile("C/z.txt", "кровля и кровля");
    f.Action("actionDocumentText")->trigger();
    Type(f, "кровля");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    FocusRow(f, "C", "z.txt");
    // The commands that step between marks compare their result without waiting, so the marks have
    // to be there before the key is sent.
    QTRY_COMPARE(Child<QLabel>(*f.Window(), "documentTextLine")->text(), QString("1 из 2"));
}

QString TextLine(GuiFixture& f) {
    return Child<QLabel>(*f.Window(), "documentTextLine")->text();
}

// Expects exactly one message, and the count is checked before the first is read. Only the start
// is compared, as a path or further counts may follow.
void ExpectMessage(GuiFixture& f, const QString& start) {
    QTRY_COMPARE(int(f.messages.size()), 1);
    QVERIFY2(f.messages[0].text.startsWith(start), qPrintable(f.messages[0].text));
}

// Built once, on the first call, and not changed after that, so a position in it can stand for the
// command in the test data and references to its rows stay good.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"exit", false, "actionExit", QKeySequence(Qt::ALT | Qt::Key_X), nullptr,
         [](GuiFixture& f) { Focus(f.Tree()); }, [](GuiFixture& f) { QTRY_VERIFY(!f.Window()); }},
        {"exit by Ctrl+Q", false, nullptr, QKeySequence(Qt::CTRL | Qt::Key_Q), nullptr,
         [](GuiFixture& f) { Focus(f.List()); }, [](GuiFixture& f) { QTRY_VERIFY(!f.Window()); }},
        {"copy the document's path", false, nullptr, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         nullptr, [](GuiFixture& f) { FocusRow(f, "B", "doc"); },
         [](GuiFixture& f) { QCOMPARE(QGuiApplication::clipboard()->text(), f.Path("B/doc")); }},
        {"insert a file", true, "actionInsert", QKeySequence(Qt::Key_Insert), nullptr,
         [](GuiFixture& f) {
             // Insert given from the list: the dialog is expected to have the list as its parent.
             f.SelectFolder("A");
             Focus(f.List());
         },
         [](GuiFixture&) { ExpectDialog("DescriptionDialog", "fileList"); }},
        {"delete a folder", true, "actionDelete", QKeySequence(Qt::Key_Delete), nullptr,
         [](GuiFixture& f) {
             f.SelectFolder("B");
             // The question is declined, so the check is on its wording and not on a deletion.
             f.answers = {MessageAnswer::Cancel};
         },
         [](GuiFixture& f) { ExpectMessage(f, "Действительно удалить каталог\n"); }},
        {"delete a file", true, "actionDelete", QKeySequence(Qt::Key_Delete), nullptr,
         [](GuiFixture& f) {
             // The same menu item and key as for the folder above. With the focus on a row of the
             // list, the question has to be about the file.
             FocusRow(f, "B", "doc");
             f.answers = {MessageAnswer::Cancel};
         },
         [](GuiFixture& f) { ExpectMessage(f, "Действительно удалить файл\ndoc"); }},
        {"describe a file", true, "actionEdit", QKeySequence(Qt::Key_Return), nullptr,
         [](GuiFixture& f) { FocusRow(f, "B", "doc"); },
         [](GuiFixture&) { ExpectDialog("DescriptionDialog", "mainWindow"); }},
        {"describe a folder", true, "actionEdit", QKeySequence(Qt::Key_Return), nullptr,
         [](GuiFixture& f) {
             // With the focus in the tree, Enter describes the folder and the dialog belongs to
             // the tree; from a row of the list it describes the file and belongs to the main
             // window.
             f.SelectFolder("A");
             Focus(f.Tree());
         },
         [](GuiFixture&) { ExpectDialog("DescriptionDialog", "folderTree"); }},
        {"read a folder from disk", true, "actionReadFolder", QKeySequence(), nullptr,
         [](GuiFixture& f) { f.SelectFolder(""); },
         [](GuiFixture& f) { QVERIFY(f.Window()->GetDocument()->IsModified()); }},
        {"read the categories", true, "actionReadCategories", QKeySequence(), nullptr,
         [](GuiFixture&) {},
         [](GuiFixture& f) {
             // No file answer is set for this row, so what is checked is the request: that a file
             // was asked for once, with this filter.
             QCOMPARE(int(f.fileRequests.size()), 1);
             QCOMPARE(f.fileRequests[0].filter,
                      QString("Текстовые файлы (*.txt);;Все файлы (*.*)"));
         }},
        {"index the texts", true, "actionIndexTexts", QKeySequence(), nullptr, [](GuiFixture&) {},
         [](GuiFixture& f) { ExpectMessage(f, "Документов в индексе: "); }},
        {"open another catalog", true, "actionOpenCatalog", QKeySequence(), nullptr,
         [](GuiFixture&) {},
         [](GuiFixture& f) {
             QCOMPARE(int(f.fileRequests.size()), 1);
             QVERIFY(!f.fileRequests[0].save);
             QCOMPARE(f.fileRequests[0].filter, QString("Файлы данных (*.nm)"));
         }},
        {"open a recent catalog", true, "actionRecentFile2", QKeySequence(), nullptr,
         [](GuiFixture& f) {
             // A second catalog is opened to push the first down the list: test.nm is entry 1 at
             // the start, and opening other.nm makes it entry 2, which is the entry this command
             // chooses.
             Catalog other;
             BuildSampleCatalog(other);
             const QString first = f.WriteCatalog(other, QStringLiteral("other.nm"));
             // Set before the trigger, as the command asks for the file while it runs.
             f.fileAnswers = {first};
             f.MenuItem("actionOpenCatalog")->trigger();
             QCOMPARE(f.Window()->GetDocument()->Path(), first);
         },
         [](GuiFixture& f) {
             QVERIFY(f.messages.empty());
             QCOMPARE(f.Window()->GetDocument()->Path(), f.Path("test.nm"));
             // The one opened again comes first.
             QCOMPARE(f.MenuItem("actionRecentFile1")->text(), "&1 " + f.Path("test.nm"));
             // The two have changed places: other.nm was entry 1 until test.nm was opened again.
             QCOMPARE(f.MenuItem("actionRecentFile2")->text(), "&2 " + f.Path("other.nm"));
         }},
        {"save", true, "actionSave", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr,
         [](GuiFixture& f) { f.Window()->GetDocument()->SetModified(true); },
         [](GuiFixture& f) {
             // The catalog already has a path, so saving must not ask for one. The cleared
             // modified flag, set in `prepare`, shows that the save took place.
             QVERIFY(f.fileRequests.empty());
             QVERIFY(f.messages.empty());
             QVERIFY(!f.Window()->GetDocument()->IsModified());
         }},
        {"save as", true, "actionSaveAs", QKeySequence(), nullptr, [](GuiFixture&) {},
         [](GuiFixture& f) {
             QCOMPARE(int(f.fileRequests.size()), 1);
             QVERIFY(f.fileRequests[0].save);
         }},
        {"go to the search box", false, "actionSearchFocus", QKeySequence(Qt::CTRL | Qt::Key_F),
         nullptr, [](GuiFixture& f) { Focus(f.Tree()); },
         [](GuiFixture& f) { QVERIFY(f.Window()->GetSearchBar()->SearchBoxHasFocus()); }},
        {"go to the search box by F7", false, nullptr, QKeySequence(Qt::Key_F7), nullptr,
         [](GuiFixture& f) { Focus(f.List()); },
         [](GuiFixture& f) { QVERIFY(f.Window()->GetSearchBar()->SearchBoxHasFocus()); }},
        {"search from the search box", false, nullptr, QKeySequence(Qt::CTRL | Qt::Key_F), nullptr,
         [](GuiFixture& f) { Type(f, "кровля"); },
         [](GuiFixture& f) { QTRY_COMPARE(f.ListTitle(), QString("Найдено 4 из 13")); }},
        {"open a document", false, "actionView", QKeySequence(Qt::Key_Return), nullptr,
         [](GuiFixture& f) {
             f.WriteFile("B/x.doc", "x");
             FocusRow(f, "B", "x.doc");
         },
         [](GuiFixture& f) { QTRY_COMPARE(f.opened, QStringList{f.Path("B/x.doc")}); }},
        {"open a folder in the tree", false, "actionView", QKeySequence(Qt::Key_Return), nullptr,
         [](GuiFixture& f) {
             // The same item and key that open a document from the list; from the tree they unfold
             // the folder instead.
             f.SelectFolder("A");
             Focus(f.Tree());
         },
         [](GuiFixture& f) { QVERIFY(f.FolderItem("A")->isExpanded()); }},
        {"the manual", false, "actionManual", QKeySequence(Qt::Key_F1), nullptr,
         [](GuiFixture& f) { Focus(f.List()); },
         [](GuiFixture& f) {
             // The build's copy, as the program of the build tree finds it.
             QTRY_COMPARE(int(f.opened.size()), 1);
             // Only the end is compared, since the directory before it depends on where the build
             // stands.
             QVERIFY2(f.opened[0].endsWith("/share/nemra/manual/index.html"),
                      qPrintable(f.opened[0]));
             QVERIFY(f.messages.empty());
         }},
        {"about", false, "actionAbout", QKeySequence(), nullptr, [](GuiFixture&) {},
         [](GuiFixture&) { ExpectDialog("aboutDialog", "mainWindow"); }},
        {"next match", false, nullptr, QKeySequence(Qt::SHIFT | Qt::Key_F7), nullptr,
         [](GuiFixture& f) { Type(f, "кровля"); },
         [](GuiFixture& f) {
             // No Enter was sent after typing: Shift+F7 itself has to take up the typed word, and
             // it stops at the first match, A.DOC in folder A.
             QCOMPARE(f.Tree()->currentItem()->text(0), QString("A"));
             QCOMPARE(f.RowNames().value(f.List()->SelectedRow()), QString("A.DOC"));
         }},
        {"next pane", false, nullptr, QKeySequence(Qt::Key_F6), nullptr,
         [](GuiFixture& f) { Focus(f.Tree()); },
         [](GuiFixture& f) {
             // The cast is for QCOMPARE, which wants both sides of one type.
             QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.List()));
         }},
        {"previous pane", false, nullptr, QKeySequence(Qt::SHIFT | Qt::Key_F6), nullptr,
         [](GuiFixture& f) { Focus(f.List()); },
         [](GuiFixture& f) {
             QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Tree()));
         }},
        {"search", false, nullptr, QKeySequence(Qt::Key_Return), "searchButton",
         [](GuiFixture& f) { Type(f, "кровля"); },
         [](GuiFixture& f) { QCOMPARE(f.ListTitle(), QString("Найдено 4 из 13")); }},
        {"show the document's text", false, "actionDocumentText", QKeySequence(Qt::Key_F3), nullptr,
         [](GuiFixture& f) {
             f.WriteFile("C/z.txt", "кровля");
             FocusRow(f, "C", "z.txt");
         },
         [](GuiFixture& f) {
             QTRY_COMPARE(Child<QPlainTextEdit>(*f.Window(), "documentText")->toPlainText(),
                          QString("кровля"));
         }},
        {"next mark", false, "actionNextMark", QKeySequence(Qt::Key_F4), nullptr, SelectMarkedText,
         [](GuiFixture& f) { QCOMPARE(TextLine(f), QString("2 из 2")); }},
        {"previous mark", false, "actionPreviousMark", QKeySequence(Qt::SHIFT | Qt::Key_F4),
         nullptr,
         [](GuiFixture& f) {
             // One step forward first, so that there is a mark to go back to: the line reads "1 из
             // 2", then "2 из 2", and the command returns it to "1 из 2".
             SelectMarkedText(f);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
             QCOMPARE(TextLine(f), QString("2 из 2"));
         },
         [](GuiFixture& f) { QCOMPARE(TextLine(f), QString("1 из 2")); }},
        {"combine", false, nullptr, QKeySequence(), "combineButton",
         [](GuiFixture& f) {
             // The search has to be carried out before a row is chosen, since x.doc is picked from
             // the results. The button must then move the tree to that row's folder, B, while the
             // list still shows the 4 matches.
             Type(f, "кровля");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             Focus(f.List());
             f.List()->SelectRow(f.RowOf("x.doc"));
         },
         [](GuiFixture& f) {
             QCOMPARE(f.Tree()->currentItem()->text(0), QString("B"));
             QCOMPARE(f.ListTitle(), QString("Найдено 4 из 13"));
         }},
    };
    return commands;
}

// Records and closes every modal dialog that opens while it lives, but the progress of a
// build, which closes when the build is done.
class DialogCloser {
public:
    // A modal dialog runs an event loop of its own inside the call that opened it, and that call
    // would not return while the dialog stays open. The zero interval timer fires in that inner
    // loop too, whenever it has nothing else to do, and ends it.
    DialogCloser() {
        m_poll.setInterval(0);
        QObject::connect(&m_poll, &QTimer::timeout, [] {
            // Null both when no modal widget is active and when the active one is not a QDialog;
            // then this turn does nothing.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Rejecting the progress dialog would interrupt the build, and the command that
            // indexes the texts would not give the message its check waits for.
            if (dialog && dialog->objectName() != QLatin1String("indexProgress")) {
                // The names are copied before the dialog is rejected, as its owner may destroy it
                // once its loop ends.
                g_dialog = {dialog->objectName(),
                            dialog->parentWidget() ? dialog->parentWidget()->objectName() : ""};
                // Ends the dialog as Escape would, so the command goes on as if the user had
                // cancelled.
                dialog->reject();
            }
        });
        m_poll.start();
    }

private:
    // A member, so the polling and its connection end with the closer's scope.
    QTimer m_poll;
};

// Stands for the desktop's browser: the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls its handler by method name through the meta-object, so this has to
    // stay an invokable slot, and a new name must also go into the setUrlHandler call.
    void Open(const QUrl& url) { urls.append(url); }
};

}  // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so every
// row gets a new fixture and window and may leave them in any state.
class CommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> f;

    // Writes the sample catalog and opens it, in editing mode only when "-edit" is passed. A
    // failed start is recorded but returns from this helper only.
    void StartSample(bool editMode) {
        Catalog catalog;
        BuildSampleCatalog(catalog);
        const QString path = f->WriteCatalog(catalog);
        QVERIFY(f->Start(editMode ? QStringList{path, "-edit"} : QStringList{path}));
    }

private slots:
    // Runs once, before the first fixture is made.
    void initTestCase() { UsePrivateSettings(); }
    void init() {
        f = std::make_unique<GuiFixture>();
        g_dialog = {};
    }
    void cleanup() {
        // The exit commands have already closed the window, and then there is no document to
        // reset.
        if (f->Window())
            f->Window()->GetDocument()->SetModified(false);  // no question at the end
        f.reset();
    }

    // The menus hold these items, in this order; viewing mode has no Edit menu.
    void menusHoldTheirItems_data() {
        QTest::addColumn<bool>("editMode");
        QTest::newRow("viewing") << false;
        QTest::newRow("editing") << true;
    }
    void menusHoldTheirItems() {
        QFETCH(bool, editMode);
        StartSample(editMode);
        QStringList menus;
        // Each title and item has its own letter for Alt among its neighbours.
        const auto letter = [](const QString& text) {
            // Gives the character after the first '&' in lower case, so that "В&ыход" yields 'ы'
            // and "&1 ..." yields '1'. Without an '&', or with one at the very end, the result is
            // a null QChar, which the checks below refuse.
            const qsizetype at = text.indexOf('&');
            return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
        };
        QSet<QChar> titles;
        for (QAction* menu : f->Window()->menuBar()->actions()) {
            QVERIFY2(!letter(menu->text()).isNull(), qPrintable(menu->text()));
            titles.insert(letter(menu->text()));
            QStringList items;
            QSet<QChar> letters;
            for (QAction* item : menu->menu()->actions()) {
                // A separator is kept as "-" so that its place is compared too, but it has no
                // letter to check.
                items.append(item->isSeparator() ? QString("-") : item->text());
                if (item->isSeparator())
                    continue;
                QVERIFY2(!letter(item->text()).isNull(), qPrintable(item->text()));
                QVERIFY2(!letters.contains(letter(item->text())), qPrintable(item->text()));
                letters.insert(letter(item->text()));
            }
            menus.append(menu->text() + ": " + items.join(" | "));
        }
        // A set drops duplicates, so two menus with the same letter would leave fewer letters than
        // menus.
        QCOMPARE(titles.size(), f->Window()->menuBar()->actions().size());
        // In viewing mode the File menu has no recent catalogs, only the exit.
        QStringList expected{"&Файл: В&ыход"};
        if (editMode) {
            // The maintainer is offered the catalogs opened last, this one first.
            expected = QStringList{"&Файл: &1 " + f->Path("test.nm") + " | - | В&ыход"};
            expected.append(
                "&Правка: &Вставить\tIns | &Удалить\tDel | &Редактировать...\tEnter | - | "
                "Прочитать &каталог | Прочитать кат&егории... | &Индексировать тексты | - | "
                "&Открыть файл... | &Сохранить | Сохранить файл к&ак...");
        }
        // What follows the tab is the key shown beside the item; it is part of the action's text
        // and so is compared as well.
        expected.append(
            "&Вид: &Поиск | П&осмотреть...\tEnter | - | &Текст документа\tF3 | "
            "С&ледующее совпадение\tF4 | Пре&дыдущее совпадение\tShift-F4");
        expected.append("&Справка: &Руководство | &О программе...");
        QCOMPARE(menus, expected);
    }

    // The walk below takes in every menu item and every key of the window.
    void everyItemAndKeyIsWalked() {
        // Editing mode, because the Edit menu and the recent catalogs are there only then.
        StartSample(true);
        QSet<QString> walkedItems;
        QSet<QString> walkedKeys;
        // The recent catalogs are one command, whichever entry it is.
        const auto itemName = [](QString name) {
            // "actionRecentFile2" in the table thus also covers "actionRecentFile1", the entry the
            // menu has after this start.
            return name.startsWith("actionRecentFile") ? QString("actionRecentFile") : name;
        };
        for (const Command& command : Commands()) {
            if (command.menuItem)
                walkedItems.insert(itemName(command.menuItem));
            if (!command.key.isEmpty())
                walkedKeys.insert(command.key.toString());
        }
        for (QAction* menu : f->Window()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator())
                    QVERIFY2(walkedItems.contains(itemName(item->objectName())),
                             qPrintable(item->objectName()));
        // Looks at the actions added to the window itself, with all their shortcuts. Keys are
        // compared as text, so a key in the table must be written as the same combination.
        for (QAction* action : f->Window()->actions())
            for (const QKeySequence& key : action->shortcuts())
                QVERIFY2(walkedKeys.contains(key.toString()), qPrintable(key.toString()));
    }

    // The command "search" becomes "search, by key" and "search, by button"; one with only a menu
    // item becomes a single row. The index and the way travel as plain ints, which need no
    // registration with Qt's type system.
    void eachCommandDoesItsWork_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("way");
        for (std::size_t i = 0; i < Commands().size(); ++i) {
            const Command& c = Commands()[i];
            const auto row = [&](Way way, const char* name) {
                QTest::addRow("%s, by %s", c.label, name) << int(i) << int(way);
            };
            if (c.menuItem)
                row(Way::Menu, "menu");
            if (!c.key.isEmpty())
                row(Way::Key, "key");
            if (c.button)
                row(Way::Button, "button");
        }
    }
    void eachCommandDoesItsWork() {
        QFETCH(int, command);
        QFETCH(int, way);
        const Command& c = Commands()[static_cast<std::size_t>(command)];
        StartSample(c.editMode);
        c.prepare(*f);
        // Has to exist before the command is given: a modal dialog would otherwise hold up the
        // trigger or key call below for good. It lives on through the check, which may still be
        // waiting for the dialog.
        const DialogCloser closer;
        switch (Way(way)) {
            case Way::Menu: {
                QAction* item = f->MenuItem(c.menuItem);
                QVERIFY2(item, c.menuItem);
                // The item is triggered without its menu being opened, so its state is brought up
                // to date here. A disabled action ignores trigger(), and the check after this
                // tells that case from a command that did nothing.
                f->Window()->UpdateActions();
                QVERIFY2(item->isEnabled(), c.menuItem);
                item->trigger();
                break;
            }
            case Way::Key:
                // The key goes to whatever `prepare` left in focus, which is what decides between
                // commands that share a key.
                QTest::keySequence(QApplication::focusWidget(), c.key);
                break;
            case Way::Button:
                QTest::mouseClick(Child<QPushButton>(*f->Window(), c.button), Qt::LeftButton);
                break;
        }
        // Lets queued events run, since many of the checks compare at once and do not retry.
        QTest::qWait(10);
        c.check(*f);
    }

    // A manual that is not there, or that the desktop has no browser for, is said; nothing
    // else happens.
    void aManualThatCannotBeShownIsSaid_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << false << int(DocumentProblem::NotOnDisc)
                                 << "Руководство пользователя не найдено:\n%1\n\nОно ставится "
                                    "вместе с программой: установите пакет nemra заново.";
        QTest::newRow("no browser")
            << true << int(DocumentProblem::NoApplication)
            << "Не удаётся открыть руководство пользователя\n%1\n\nДля файлов этого типа не "
               "назначено приложение.";
    }
    void aManualThatCannotBeShownIsSaid() {
        QFETCH(bool, installed);
        QFETCH(int, problem);
        QFETCH(QString, message);
        StartSample(false);
        const QString manual = f->Path("manual/index.html");
        if (installed)
            f->WriteFile("manual/index.html", "<html></html>");
        // In the "missing" row the same problem is set here, so the message alone would not tell
        // who found it; the empty `opened` list at the end shows that the desktop was not asked.
        f->openResult = DocumentProblem(problem);  // the desktop's answer, were it asked
        ManualOpen::SetPath(manual);
        Focus(f->Tree());
        QTest::keyClick(f->Tree(), Qt::Key_F1);
        // The path outlives this test's fixture, so it is put back before the checks: a failing
        // check returns at once and would leave it to the tests that follow.
        ManualOpen::SetPath(QString());
        QTRY_COMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, message.arg(manual));
        QCOMPARE(f->opened, installed ? QStringList{manual} : QStringList{});
    }

    // Through the shell's own open: the desktop is asked for the manual's first page as a file
    // URL. A program for web pages is made the default in a data directory of the test's own,
    // so that the desktop's check for one passes wherever the test runs.
    void theManualGoesToTheDesktopAsAFileUrl() {
        QTemporaryDir data;
        QDir().mkpath(data.path() + "/applications");
        QFile entry(data.path() + "/applications/nemra-test-browser.desktop");
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(
            "[Desktop Entry]\nType=Application\nName=Browser\nExec=true %U\n"
            "MimeType=text/html;\n");
        // Closed at once, so that the text is on disk before anything looks for the default
        // program.
        entry.close();
        QFile defaults(data.path() + "/applications/mimeapps.list");
        QVERIFY(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Default Applications]\ntext/html=nemra-test-browser.desktop\n");
        defaults.close();
        // Set before the window starts and the manual is asked for, and removed again below, as
        // the environment belongs to the whole process.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        StartSample(false);
        // Without an opener of the test's own, the request goes on to QDesktopServices and from
        // there to the handler set below.
        ShellOpen::SetOpener(nullptr);
        UrlCatcher browser;
        QDesktopServices::setUrlHandler("file", &browser, "Open");
        Focus(f->List());
        QTest::keyClick(f->List(), Qt::Key_F1);
        // Both settings are undone before the first check: a failing check returns at once, and
        // the handler would then point to a `browser` that no longer exists.
        QDesktopServices::unsetUrlHandler("file");
        qunsetenv("XDG_DATA_HOME");
        QVERIFY2(f->messages.empty(), qPrintable(f->messages.empty() ? "" : f->messages[0].text));
        QCOMPARE(browser.urls, QList<QUrl>{QUrl::fromLocalFile(ManualOpen::Path())});
        QVERIFY(QFileInfo(ManualOpen::Path()).isFile());
    }

    // The manual names each menu item as the menu bar shows it, and each command of the
    // context menu as the window has it.
    void theManualNamesTheWindowsItems() {
        StartSample(true);
        QFile manual(ManualOpen::Path());
        QVERIFY2(manual.open(QIODevice::ReadOnly), qPrintable(manual.fileName()));
        const QString html = QString::fromUtf8(manual.readAll());
        // Brings an item's text to the form the manual uses: "П&осмотреть...\tEnter" becomes
        // "Посмотреть...".
        const auto shown = [](QString text) { return text.remove('&').section('\t', 0, 0); };
        QMap<QString, QStringList> menus;
        for (QAction* menu : f->Window()->menuBar()->actions())
            for (QAction* item : menu->menu()->actions())
                menus[shown(menu->text())].append(shown(item->text()));
        QStringList commands;
        // findChildren looks through all levels below the window, so actions that are in no menu
        // of the menu bar are found too.
        for (QAction* action : f->Window()->findChildren<QAction*>())
            commands.append(shown(action->text()));

        int named = 0;
        const QRegularExpression path(R"(<span class="menu">([^<]*)</span>)");
        for (const QRegularExpressionMatch& m : path.globalMatch(html)) {
            // "Вид → Поиск" gives a menu and its item; a title alone gives one part and is
            // accepted as naming just the menu.
            const QStringList parts = m.captured(1).split(" → ");
            QVERIFY2(parts.size() <= 2 && menus.contains(parts[0]), qPrintable(m.captured(1)));
            // Read only after the menu is known to exist, since operator[] of a QMap would add an
            // empty entry for an unknown title.
            QVERIFY2(parts.size() == 1 || menus[parts[0]].contains(parts[1]),
                     qPrintable(m.captured(1)));
            ++named;
        }
        const QRegularExpression command(R"(<span class="context">([^<]*)</span>)");
        for (const QRegularExpressionMatch& m : command.globalMatch(html)) {
            QVERIFY2(commands.contains(m.captured(1)), qPrintable(m.captured(1)));
            ++named;
        }
        // If the manual's markup changed and the patterns matched nothing, both loops would pass
        // without checking anything; this lower limit makes that a failure.
        QVERIFY2(named >= 20, qPrintable(QString::number(named)));
    }

    // In viewing mode the maintainer's keys do nothing.
    void viewingModeIgnoresTheEditingKeys() {
        StartSample(false);
        // Nothing is expected to open. Should a dialog appear all the same, it is recorded and
        // closed, and the test fails below instead of hanging.
        const DialogCloser closer;
        FocusRow(*f, "B", "doc");
        QTest::keyClick(f->List(), Qt::Key_Insert);
        QTest::keyClick(f->List(), Qt::Key_Delete);
        Focus(f->Tree());
        QTest::keyClick(f->Tree(), Qt::Key_Delete);
        // Gives a late dialog or message time to appear before its absence is checked.
        QTest::qWait(10);
        QVERIFY(f->messages.empty());
        QVERIFY(g_dialog.name.isEmpty());
        QVERIFY(!f->Window()->GetDocument()->IsModified());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT classes are defined in this source and not in a header.
QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
