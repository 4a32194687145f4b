// The main window driven with keys, clicks and menu commands: modes, caption, complexes,
// the search bar, the folder tree and the file list.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWindow>

#include "GuiFixture.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "list/FileCellDelegate.h"
#include "list/FileColumn.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "res/Artwork.h"
#include "tree/FolderTreeView.h"

using namespace nemra;

namespace {

// Two QIcons cannot be compared directly, so both sides are rendered at one size and converted to
// one pixel format, after which QImage equality compares pixels.
QImage ImageOf(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The image numbers in the expectations below are positions in this strip.
QImage StripCell(int index) {
    return ImageOf(ImageStripIcons().at(static_cast<std::size_t>(index)));
}

// The titles keep their "&" mnemonic marks, so the expected lists must spell them too.
QStringList MenuTitles(MainWindow* frame) {
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles.append(action->text());
    return titles;
}

}  // namespace

// Each private slot runs as a test with a fixture of its own, made in init and destroyed in
// cleanup; a slot ending in _data supplies the rows for the test of that name. Tests therefore
// share no window, and the fixture's constructor removes the settings file that an earlier one may
// have left. The helpers at the top act through the keyboard focus or real clicks, so the order of
// calls in a test decides which pane a command applies to.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // A pointer rather than a plain member, so that cleanup can end the program and remove the
    // callbacks between tests, also after a failed check.
    std::unique_ptr<GuiFixture> f;

    // The catalog is written to disk and read back by the program, so the local object may go when
    // this returns. Its path comes first, followed by the extra switches.
    void StartSample(const QStringList& extra = {}) {
        Catalog catalog;
        BuildSampleCatalog(catalog);
        const QString path = f->WriteCatalog(catalog);
        QVERIFY(f->Start(QStringList{path} + extra));
    }
    // Opens the pane's context menu at its row or item `at`, notes its items, and triggers
    // the one of that object name (none: closes it).
    QStringList ContextMenu(QAbstractItemView* pane, const QModelIndex& at, const char* choose) {
        QStringList items;
        // Queued before the menu is opened, because the emit below does not return while the menu
        // runs its own event loop; the lambda fires inside that loop. It uses this function's
        // locals by reference, so it has to run before the function returns.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* pick = nullptr;
            for (QAction* item : menu->actions()) {
                items.append(item->isSeparator() ? QString("-") : item->text());
                // A disabled item is noted but not picked, so asking for one changes nothing
                // except closing the menu.
                if (choose && item->objectName() == QLatin1String(choose) && item->isEnabled())
                    pick = item;
            }
            // Closed before the command is triggered, so that a message box raised by the command
            // does not come up while the popup still holds the input.
            menu->close();
            if (pick)
                pick->trigger();
        });
        const QRect cell = pane->visualRect(at);
        // The click makes the row or item current first, since the commands act on the selection.
        // The signal is then emitted directly with the same viewport position.
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, cell.center());
        emit pane->customContextMenuRequested(cell.center());
        return items;
    }
    QLineEdit* SearchEdit() { return f->Window()->GetSearchBar()->SearchBox()->lineEdit(); }
    // Keys go where the keyboard sends them: the focus widget (the box, for its edit field).
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Replaces the text and leaves the focus in the search box. No search runs yet: the test still
    // has to press Return, click a button or ask for the next match.
    void TypeSearch(const QString& text) {
        SearchEdit()->setFocus();
        SearchEdit()->clear();
        TypeText(SearchEdit(), text);
    }
    // Find next, sent to whatever has the focus. The steps of the find tests leave that in the
    // list, the tree or the search box.
    void ShiftF7() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7, Qt::ShiftModifier); }
    QString CurrentFolder() { return f->Tree()->currentItem()->text(0); }
    // An empty string means no selected row, which lets a step expect "" where a folder itself is
    // the match.
    QString SelectedRowName() {
        const int row = f->List()->SelectedRow();
        return row < 0 ? QString() : f->RowNames().value(row);
    }

private slots:
    // Runs once before the first fixture, so the program never reads the settings of the user who
    // runs the tests.
    void initTestCase() { UsePrivateSettings(); }
    void init() { f = std::make_unique<GuiFixture>(); }
    void cleanup() { f.reset(); }

    // The switch is accepted with a dash or a slash and in any of the letter cases tried here.
    void modes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("editing");
        QTest::newRow("no switch") << QStringList{} << false;
        QTest::newRow("-edit") << QStringList{"-edit"} << true;
        QTest::newRow("/EDIT") << QStringList{"/EDIT"} << true;
        QTest::newRow("-Edit") << QStringList{"-Edit"} << true;
    }
    // Compares what a reader and a maintainer get. The commands exist as objects in both modes, or
    // Action would end the run; what differs is whether they are enabled and whether a menu shows
    // them.
    void modes() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, editing);
        StartSample(arguments);
        MainWindow* frame = f->Window();
        QCOMPARE(MenuTitles(frame), editing ? QStringList({"&Файл", "&Правка", "&Вид", "&Справка"})
                                            : QStringList({"&Файл", "&Вид", "&Справка"}));
        for (const char* name : {"actionOpenCatalog", "actionSaveAs", "actionDelete"})
            QCOMPARE(f->Action(name)->isEnabled(), editing);
        // Checks the menu entry rather than the command: for a reader no menu lists it at all.
        QCOMPARE(f->MenuItem("actionOpenCatalog") != nullptr, editing);
        // Inserting a file needs the list to have the focus.
        QVERIFY(!f->Action("actionInsert")->isEnabled());
        QVERIFY(f->Action("actionSearchFocus")->isEnabled());
        QVERIFY(f->Action("actionView")->isEnabled());
        if (editing) {
            QMenu* edit = frame->findChild<QMenu*>("menuEdit");
            // The menu is not really opened here, so the signal is sent by hand to let the window
            // bring the items' enabled states up to date before they are read.
            emit edit->aboutToShow();
            QVERIFY(f->MenuItem("actionSaveAs")->isEnabled());
            QVERIFY(!f->MenuItem("actionInsert")->isEnabled());
        }
        QCOMPARE(frame->IsEditMode(), editing);
    }

    // The caption is the first description line, " - " and the second line. An empty first line is
    // replaced by "Очередной выпуск", a blank or absent second line by the application name.
    void caption_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("caption");
        // The trailing blanks belong to the expected caption, so do not trim them.
        const QString app = QStringLiteral("Сметрис               ");
        QTest::newRow("two lines") << "Выпуск 3\nНормативы\n"
                                   << "Выпуск 3 - Нормативы";
        QTest::newRow("one line") << "Выпуск 3"
                                  << "Выпуск 3 - " + app;
        // Blanks and the carriage return are stripped from each line, so the second counts as
        // empty; the third line is not moved up in its place.
        QTest::newRow("blank second line") << "Выпуск 3  \r\n   \r\nтретья"
                                           << "Выпуск 3 - " + app;
        QTest::newRow("empty") << ""
                               << "Очередной выпуск - " + app;
        // Qt treats "[*]" in a window title as the place of the modified mark, so the program has
        // to escape it for the text to appear as written.
        QTest::newRow("marks shown as written") << "Выпуск [*]\n<b>x</b>"
                                                << "Выпуск [*] - <b>x</b>";
    }
    void caption() {
        QFETCH(QString, description);
        QFETCH(QString, caption);
        Catalog catalog;
        BuildSampleCatalog(catalog);
        catalog.SetDescription(W(description.toUtf8().constData()));
        QVERIFY(f->Start({f->WriteCatalog(catalog)}));
        // Read from the native window's handle, because windowTitle() would return the string
        // before Qt has resolved "[*]".
        QCOMPARE(f->Window()->windowHandle()->title(), caption);
    }

    // Switches the tree from folders to complexes and back, checking the tree, the list and the
    // search commands in each state.
    void complexesBox() {
        StartSample();
        MainWindow* frame = f->Window();
        QCheckBox* box = frame->GetSearchBar()->ComplexesBox();
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(frame->IsComplexes());

        // 15 alone at the top, 3 a group holding 31, 0 a group holding 12, then 1.
        QTreeWidget* tree = f->Tree();
        QCOMPARE(tree->topLevelItemCount(), 4);
        const QStringList top = {"15 Отдельно", "3 Группа", "0 Без комплекса", "1 Первый"};
        // The picture does not follow from having children: 15 and 0 share one, although just 0
        // has a child, and 3 and 1 share the other.
        const int images[] = {2, 1, 2, 1};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tree->topLevelItem(i)->text(0), top.at(i));
            QCOMPARE(ImageOf(tree->topLevelItem(i)->icon(0)), StripCell(images[i]));
        }
        QCOMPARE(tree->topLevelItem(1)->child(0)->text(0), QString("31 Внутри"));
        QCOMPARE(tree->topLevelItem(2)->child(0)->text(0), QString("12 Двенадцать"));
        // Record 1 is selected, but the list waits for a choice.
        QCOMPARE(tree->currentItem(), tree->topLevelItem(3));
        QCOMPARE(f->RowNames(), QStringList());
        QCOMPARE(f->ListTitle(), QString("Описание"));

        // The search commands are off, keys included.
        for (const char* name : {"actionSearch", "actionFindNext", "actionCombine"})
            QVERIFY(!f->Action(name)->isEnabled());
        QVERIFY(!frame->GetSearchBar()->SearchButton()->isEnabled());
        QVERIFY(!frame->GetSearchBar()->CombineButton()->isEnabled());
        TypeSearch("кровля");
        Key(Qt::Key_Return);
        ShiftF7();
        // Gives a search that was merely queued the chance to run, so that the two checks below
        // would notice it.
        QCoreApplication::processEvents();
        QVERIFY(f->messages.empty());
        QCOMPARE(f->RowNames(), QStringList());

        // A complex lists its files from every folder; 0 lists those without complexes.
        tree->setCurrentItem(tree->topLevelItem(2)->child(0));
        QCOMPARE(f->ListTitle(), QString("Комплекс 12"));
        // A.DOC belongs to complexes 3 and 12 and X.EXE to 12. The second is shown as "X", since
        // the list drops the .exe ending.
        QCOMPARE(f->RowNames(), QStringList({"A.DOC", "X"}));
        tree->setCurrentItem(tree->topLevelItem(2));
        QCOMPARE(f->ListTitle(), QString("Комплекс 0"));
        // Eight of the 13 files have no complex: c.doc, X and the six of B. The order ignores
        // case, so "X" stands before "x.doc".
        QCOMPARE(f->RowNames(), QStringList({"c.doc", "doc", "m.doc", "NORMA", "NORMA.RAR", "X",
                                             "x.doc", "X.DOC"}));

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!frame->IsComplexes());
        QCOMPARE(tree->topLevelItemCount(), 1);
        // Leaving complexes fills the tree anew, so the root is fetched again rather than kept
        // from before.
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(tree->currentItem(), root);
        QVERIFY(root->isExpanded());
        QVERIFY(!f->FolderItem("A")->isExpanded());
        QVERIFY(frame->GetSearchBar()->SearchButton()->isEnabled());
        QVERIFY(f->Action("actionFindNext")->isEnabled());
    }

    // Of the two panes, the one with the keyboard focus shows its selection in the selection
    // colour; the other one's selection is grey.
    void focusedPaneStandsOut() {
        StartSample();
        f->SelectFolder("B");
        // Row 0 of B is "doc" with the description "d". The column is fitted to longer texts, so
        // the pixel sampled near the right edge shows background and not a letter.
        f->List()->SelectRow(0);
        const QColor highlight =
            QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        // Grabs what is really painted and takes one pixel, two left of the item's last one and at
        // half its height.
        const auto selectionColour = [](QAbstractItemView* view, const QRect& item) {
            const QImage image = view->viewport()->grab().toImage();
            return image.pixelColor(item.right() - 2, item.center().y());
        };
        const auto treeColour = [&] {
            return selectionColour(f->Tree(), f->Tree()->visualItemRect(f->FolderItem("B")));
        };
        const auto listColour = [&] {
            return selectionColour(f->List(), f->List()->visualRect(f->List()->Model()->index(
                                                  0, ColumnIndex(FileColumn::Description))));
        };
        // The style shades the selection a little.
        const auto near = [](const QColor& a, const QColor& b) {
            // The differences of the three channels are added up: 7 in each gives 21 and still
            // counts as near, 8 in each gives 24 and does not.
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue()) <
                   24;
        };
        // Compared with the plain background as well, so that a selection that vanished with the
        // focus would not pass for a grey one.
        const QColor base = QApplication::palette().color(QPalette::Base);
        f->Tree()->setFocus();
        QVERIFY(near(treeColour(), highlight));
        QVERIFY(!near(listColour(), highlight));
        QVERIFY(!near(listColour(), base));
        Key(Qt::Key_F6);
        QVERIFY(near(listColour(), highlight));
        QVERIFY(!near(treeColour(), highlight));
        QVERIFY(!near(treeColour(), base));
    }

    // Names from disk may hold control characters: shown as their pictures, on one line.
    void controlCharactersShownAsPlainText() {
        Catalog catalog;
        // A plain folder beside the odd one, serving as the measure of a one-line item's height
        // below.
        catalog.FindOrCreateFolder("A");
        // A control character is shown as the code 0x2400 higher: 0x1b becomes U+241B, 0x0a U+240A
        // and 0x07 U+2407. Each hex escape here is followed by a character that is no hex digit,
        // or the compiler would read it as part of the escape.
        CatalogFolder* folder = catalog.FindOrCreateFolder(std::string("E\x1b[31m\nx"));
        folder->SetDescription(folder->AddFile("a\x1b]0;t\x07.doc"), "two\r\nlines\x1b");
        catalog.RebuildFolders();
        QVERIFY(f->Start({f->WriteCatalog(catalog)}));
        const QString shown = QString::fromUtf8("E\u241b[31m\u240ax");
        QTreeWidgetItem* item = f->FolderItem(shown);
        QVERIFY(item);
        QCOMPARE(f->Tree()->visualItemRect(item).height(),
                 f->Tree()->visualItemRect(f->FolderItem("A")).height());
        f->SelectFolder(shown);
        QCOMPARE(f->RowNames(), QStringList{QString::fromUtf8("a\u241b]0;t\u2407.doc")});
        // In a description the line break becomes a single blank, unlike in a name, where it gets
        // a picture; the escape character gets its picture in both.
        QCOMPARE(
            f->List()->Model()->index(0, ColumnIndex(FileColumn::Description)).data().toString(),
            QString::fromUtf8("two lines\u241b"));
    }

    void panesAndCtrlFThenSearch() {
        StartSample();
        // F6 and Shift+F6 move between the panes.
        f->Tree()->setFocus();
        Key(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->List()));
        Key(Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->Tree()));
        // The first Ctrl+F moves the focus to the search box; the second, pressed with the focus
        // already there, runs the search.
        QTest::keyClick(f->Tree(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f->Window()->GetSearchBar()->SearchBoxHasFocus());
        TypeText(QApplication::focusWidget(), "кровля");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        // Waits with the event loop running, since the search need not be finished when the key
        // press returns.
        QTRY_COMPARE(f->ListTitle(), QString("Найдено 4 из 13"));
    }

    // An empty message means that no box may appear, and the icon column is then not looked at.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const QString none = "Нет документов, соответствующих запросу.";
        // The blanks around the word are ignored in the search. Four files match, the root's among
        // them; folder C, whose own description has the word, is not counted.
        QTest::newRow("found, root included")
            << " кровля "
            << "Найдено 4 из 13" << QStringList{"A.DOC", "b.rar", "x.doc", "Корень.doc"}
            << QString() << 0;
        // Three characters are enough. The rows are X and X.EXE, both shown as "X".
        QTest::newRow("three characters")
            << "икс"
            << "Найдено 2 из 13" << QStringList{"X", "X"} << QString() << 0;
        QTest::newRow("nothing found")
            << "асфальт"
            << "Найдено 0 из 13" << QStringList{} << none << int(MessageTone::Plain);
        // When this number finds nothing, the message proposes the part before the dash.
        QTest::newRow("number hint")
            << "01-85"
            << "Найдено 0 из 13" << QStringList{} << none + "\nПопробуйте поискать\n01"
            << int(MessageTone::Plain);
        // Without its blanks the text has two letters and is refused, so the list stays on the
        // root. Its title is the description with both line breaks turned into blanks, hence the
        // one at the end.
        QTest::newRow("too short")
            << "  ab  "
            << "Выпуск 3 Нормативы " << QStringList{"Корень.doc"}
            << "Попробуйте поискать что-нибудь более разумное" << int(MessageTone::Error);
    }
    // Whatever the outcome, no row is selected afterwards, the focus stays in the search box and
    // the text remains as typed, blanks included.
    void search() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QFETCH(int, icon);
        StartSample();
        TypeSearch(text);
        Key(Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(f->messages.empty());
        } else {
            QCOMPARE(int(f->messages.size()), 1);
            QCOMPARE(f->messages[0].text, message);
            QCOMPARE(int(f->messages[0].tone), icon);
            // The application name without the padding blanks of its resource string.
            QCOMPARE(f->messages[0].caption, QString("Сметрис Р"));
        }
        QCOMPARE(f->ListTitle(), title);
        QCOMPARE(f->RowNames(), rows);
        QCOMPARE(f->List()->SelectedRow(), -1);
        QVERIFY(f->Window()->GetSearchBar()->SearchBoxHasFocus());
        QCOMPARE(SearchEdit()->text(), text);
    }

    // Each pane has the menu a file manager has; the maintainer's has the editing commands.
    void contextMenus_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("inTree");
        QTest::addColumn<QStringList>("items");
        // The items every variant begins with. Editing adds a separator and its commands, and
        // inserting is offered in the list but not in the tree.
        const QStringList reader{"&Открыть", "&Копировать путь", "Показать в &папке"};
        QTest::newRow("list") << false << false << reader;
        QTest::newRow("tree") << false << true << reader;
        QTest::newRow("list, editing")
            << true << false
            << reader + QStringList{"-", "О&писание...", "&Вставить\tIns", "&Удалить\tDel"};
        QTest::newRow("tree, editing")
            << true << true << reader + QStringList{"-", "О&писание...", "&Удалить\tDel"};
    }
    void contextMenus() {
        QFETCH(bool, editing);
        QFETCH(bool, inTree);
        QFETCH(QStringList, items);
        StartSample(editing ? QStringList{"-edit"} : QStringList{});
        // The sample catalog merely names its files; this one is put on disk so that there is a
        // document to open and show.
        f->WriteFile("B/x.doc", "x");
        f->SelectFolder("B");
        const QModelIndex row = f->List()->model()->index(f->RowOf("x.doc"), 0);
        QAbstractItemView* pane = f->List();
        QModelIndex at = row;
        QString path = f->Path("B/x.doc");
        if (inTree) {
            pane = f->Tree();
            // The tree is treated as a plain item view here, so the folder's item has to be turned
            // into a model index.
            at = f->Tree()->indexFromItem(f->FolderItem("B"));
            path = f->Path("B");
        }
        // One call checks two things: the items as listed when the menu opened, and through the
        // clipboard the effect of the chosen one.
        QCOMPARE(ContextMenu(pane, at, "actionCopyPath"), items);
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
        ContextMenu(pane, at, "actionShowInFolder");
        QCOMPARE(f->shownInFolder, QStringList{path});
        if (!inTree) {
            ContextMenu(pane, at, "actionOpen");  // the document, in either mode
            QCOMPARE(f->opened, QStringList{path});
        }
        QVERIFY(f->messages.empty());
        // A file manager that cannot be started is said.
        f->fileManagerAnswers = false;
        ContextMenu(pane, at, "actionShowInFolder");
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, "Не удаётся показать файл в папке\n" + path +
                                          "\n\nНе удалось запустить файловый менеджер.");
    }

    // A name or description its cell cuts off is shown whole in a tip, as plain text; one that
    // fits has none.
    void cutOffCellsShowTheirTextInATip() {
        StartSample();
        f->SelectFolder("A");
        FileListView* list = f->List();
        // Zeros stand for widths not set by hand, in the order name, description, folder; such
        // columns are fitted to their text.
        list->SetColumnWidths({0, 0, 0});
        const QModelIndex cell = list->model()->index(0, ColumnIndex(FileColumn::Description));
        const QString text = cell.data().toString();
        QVERIFY(!text.isEmpty());
        const auto tipAt = [&] {
            // Hides the tip of an earlier call, which would otherwise be read as the answer to
            // this one.
            QToolTip::hideText();
            // The cell can reach beyond the list's right edge, so the middle of its visible part
            // is used; the middle of the whole cell might lie outside the viewport.
            const QPoint at = (list->visualRect(cell) & list->viewport()->rect()).center();
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(), QString());  // fitted to its text
        list->header()->resizeSection(ColumnIndex(FileColumn::Description), 20);
        // Escaping shows markup in a description as text, and white-space:pre keeps the tip from
        // wrapping it.
        const QString tip = "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
        QCOMPARE(tipAt(), tip);
        // Fitted, but the list's right edge cuts it off.
        list->SetColumnWidths({0, 0, 0});
        f->SelectFolder("B");
        f->SelectFolder("A");  // fitted again
        QCOMPARE(tipAt(), QString());
        // Leaves 30 pixels of the viewport to the description. The column keeps its full width, so
        // comparing the text with the section size alone would miss this case.
        list->header()->resizeSection(ColumnIndex(FileColumn::Name),
                                      list->viewport()->width() - 30);
        QCOMPARE(tipAt(), tip);
        list->SetColumnWidths({0, 0, 0});
    }

    // A row dragged out is the document itself, as a file's URL; a file that is not there is
    // not dragged.
    void aDraggedRowIsTheDocument() {
        StartSample();
        f->WriteFile("B/x.doc", "x");
        f->SelectFolder("B");
        QAbstractItemModel* model = f->List()->model();
        const QModelIndex present = model->index(f->RowOf("x.doc"), 0);
        const QModelIndex missing = model->index(f->RowOf("m.doc"), 0);
        QVERIFY(model->flags(present) & Qt::ItemIsDragEnabled);
        QCOMPARE(model->mimeTypes(), QStringList{"text/uri-list"});
        // Two indexes of one row stand for a row selected across its columns and must give a
        // single URL. The caller owns the object mimeData returns, hence the unique_ptr.
        const std::unique_ptr<QMimeData> data(
            model->mimeData({present, model->index(present.row(), 1)}));
        QVERIFY(data);
        QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(f->Path("B/x.doc"))});
        // The catalog marks m.doc as missing; a null result means that no drag data is made, and
        // the check below that no message is shown either.
        QVERIFY(!std::unique_ptr<QMimeData>(model->mimeData({missing})));
        QVERIFY(f->messages.empty());
    }

    // A click on a column's header orders the list by it, a second the other way; the next
    // fill comes in its own order (by name) again, and the selected file stays selected.
    void headerClicksSortTheList() {
        StartSample();
        f->SelectFolder("A");
        FileListView* list = f->List();
        const auto click = [&](FileColumn column) {
            QHeaderView* header = list->header();
            const int at = ColumnIndex(column);
            // Clicks the middle of the section, away from its edges, where a press would start
            // resizing the column instead of sorting.
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(at) + header->sectionSize(at) / 2,
                       header->height() / 2));
        };
        const QStringList byName{"A.DOC", "b.rar", "X", "X"};
        QCOMPARE(f->RowNames(), byName);
        list->SelectRow(0);  // A.DOC
        click(FileColumn::Description);
        // By description: "вторая кровля", "икс", "икс архив", "кровля первая". A.DOC thus moves
        // from row 0 to row 3, and the selection has to follow it.
        QCOMPARE(f->RowNames(), QStringList({"b.rar", "X", "X", "A.DOC"}));
        QCOMPARE(f->RowNames().value(list->SelectedRow()), QString("A.DOC"));
        QVERIFY(list->header()->isSortIndicatorShown());
        click(FileColumn::Description);
        QCOMPARE(f->RowNames(), QStringList({"A.DOC", "X", "X", "b.rar"}));
        // A column that was not the sorted one starts ascending, although the click before left
        // the description descending.
        click(FileColumn::Name);
        QCOMPARE(f->RowNames(), byName);
        click(FileColumn::Name);
        QCOMPARE(f->RowNames(), QStringList({"X", "X", "b.rar", "A.DOC"}));
        // Goes by way of C, because the list has to be filled anew for the order to be reset, and
        // A is already current.
        f->SelectFolder("C");
        f->SelectFolder("A");
        QCOMPARE(f->RowNames(), byName);
        QVERIFY(!list->header()->isSortIndicatorShown());

        TypeSearch("кровля");
        Key(Qt::Key_Return);
        click(FileColumn::Folder);
        // The root is shown as "/", which sorts before "A" and "B". A.DOC and b.rar share folder A
        // and stand in name order.
        QCOMPARE(f->RowNames(), QStringList({"Корень.doc", "A.DOC", "b.rar", "x.doc"}));
    }

    // A search result shows where each file lives; a folder's list does not.
    void searchResultShowsTheFolders() {
        StartSample();
        TypeSearch("кровля");
        Key(Qt::Key_Return);
        FileListView* list = f->List();
        const int folder = ColumnIndex(FileColumn::Folder);
        QCOMPARE(list->model()->columnCount(), 3);
        QCOMPARE(list->model()->headerData(folder, Qt::Horizontal).toString(), QString("Папка"));
        QStringList folders;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            folders.append(list->model()->index(row, folder).data().toString());
        QCOMPARE(f->RowNames(), QStringList({"A.DOC", "b.rar", "x.doc", "Корень.doc"}));
        QCOMPARE(folders, QStringList({"A", "A", "B", "/"}));
        // The folder names here are one character long, so the heading sets the least width of
        // this column.
        QVERIFY(list->header()->sectionSize(folder) >=
                list->header()->fontMetrics().horizontalAdvance("Папка"));
        // A width given by hand is kept, and saved with the others.
        list->header()->resizeSection(folder, 77);
        QCOMPARE(list->ColumnWidths().at(2), 77);
        f->SelectFolder("A");
        QCOMPARE(list->model()->columnCount(), 2);
        TypeSearch("кровля");
        Key(Qt::Key_Return);
        // The column disappeared while folder A was shown, yet it comes back with the width set
        // before.
        QCOMPARE(list->header()->sectionSize(folder), 77);
        list->SetColumnWidths({0, 0, 0});
    }

    // The newest text comes first. "КРОВЛЯ" differs from an entry just in case, so it neither adds
    // one nor moves the old one up, and "ab" is too short to be kept. Four searches thus leave
    // "норма" and "кровля".
    void searchHistory() {
        StartSample();
        QComboBox* box = f->Window()->GetSearchBar()->SearchBox();
        for (const char* text : {"кровля", "норма", "КРОВЛЯ", "ab"}) {
            TypeSearch(QString::fromUtf8(text));
            QTest::mouseClick(f->Window()->GetSearchBar()->SearchButton(), Qt::LeftButton);
        }
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString("норма"));
        QCOMPARE(box->itemText(1), QString("кровля"));
        QCOMPARE(SearchEdit()->text(), QString("ab"));
    }

    // Find next goes through the folders after the root in tree order. A/Sub has no match and is
    // passed over, and C matches by its own description, so there the tree has the focus and no
    // row is selected.
    void findNextSteps() {
        StartSample();
        TypeSearch("кровля");
        const struct {
            const char* folder;
            const char* row;
            bool listFocused;
        } steps[] = {
            {"A", "A.DOC", true}, {"A", "b.rar", true}, {"B", "x.doc", true}, {"C", "", false}};
        for (const auto& step : steps) {
            ShiftF7();
            QCOMPARE(CurrentFolder(), QString(step.folder));
            QCOMPARE(SelectedRowName(), QString(step.row));
            QCOMPARE(QApplication::focusWidget(),
                     step.listFocused ? static_cast<QWidget*>(f->List()) : f->Tree());
        }
        QVERIFY(f->messages.empty());
        // Nothing after the last folder: no wrap-around, the selection stays.
        ShiftF7();
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, QString("Нет документов, соответствующих запросу."));
        QCOMPARE(CurrentFolder(), QString("C"));
    }

    // Where a search for the next match begins depends on whether the text was edited, which
    // folder is current and whether a row is selected; each block below sets up one case.
    void findNextStartRules() {
        StartSample();
        TypeSearch("кровля");
        ShiftF7();
        ShiftF7();
        QCOMPARE(SelectedRowName(), QString("b.rar"));
        // An edited text starts over at the second folder, whatever is selected.
        SearchEdit()->setFocus();
        // Removing and retyping the last letter gives the same word again, so it is the editing
        // that restarts the search and not a different text.
        Key(Qt::Key_Backspace);
        TypeText(SearchEdit(), "я");
        ShiftF7();
        QCOMPARE(CurrentFolder(), QString("A"));
        QCOMPARE(SelectedRowName(), QString("A.DOC"));
        // A folder current in the tree and no row: its own files are skipped.
        f->SelectFolder("B");
        f->SelectFolder("A");
        QCOMPARE(f->List()->SelectedRow(), -1);
        ShiftF7();
        QCOMPARE(CurrentFolder(), QString("B"));
        QCOMPARE(SelectedRowName(), QString("x.doc"));
        // "Посмотреть..." while typing in the search box runs the next match.
        SearchEdit()->setFocus();
        f->MenuItem("actionView")->trigger();
        // Waits for the move from B to C, as the command may run through the event loop.
        QTRY_COMPARE(CurrentFolder(), QString("C"));
        // x.doc was still selected in the list, so this shows that the focus in the search box
        // decides what the command does.
        QVERIFY(f->opened.isEmpty());
    }

    // A search result mixes files of several folders, so the selected row rather than the tree's
    // current folder could be taken as the start; the case here is the root's file.
    void findNextFromSearchResult() {
        StartSample();
        TypeSearch("кровля");
        Key(Qt::Key_Return);
        // The root's file is never a start: the scan begins at the second folder.
        f->List()->setFocus();
        f->List()->SelectRow(f->RowOf("Корень.doc"));
        ShiftF7();
        QCOMPARE(CurrentFolder(), QString("A"));
        QCOMPARE(SelectedRowName(), QString("A.DOC"));
    }

    // The command moves the tree to the folder of the selected file while the list keeps the
    // search result, so the user can go on to the next row.
    void combineAfterSearch() {
        StartSample();
        TypeSearch("кровля");
        Key(Qt::Key_Return);
        QPushButton* combine = f->Window()->GetSearchBar()->CombineButton();
        QTest::mouseClick(combine, Qt::LeftButton);  // no row: nothing
        // The root item's text is the library directory itself, so this means the tree has not
        // moved.
        QCOMPARE(CurrentFolder(), f->Dir());
        f->List()->SelectRow(f->RowOf("x.doc"));
        QTest::mouseClick(combine, Qt::LeftButton);
        QCOMPARE(CurrentFolder(), QString("B"));
        f->List()->SelectRow(f->RowOf("A.DOC"));
        QTest::mouseClick(combine, Qt::LeftButton);
        QCOMPARE(CurrentFolder(), QString("A"));
        QVERIFY(f->FolderItem("A")->isExpanded());
        QCOMPARE(f->ListTitle(), QString("Найдено 4 из 13"));
        QCOMPARE(SelectedRowName(), QString("A.DOC"));
    }

    // In the sample the root, A and C have descriptions and get one picture; A/Sub and B have none
    // and get the other.
    void treeImages() {
        StartSample();
        QCOMPARE(f->FolderItem("")->text(0), f->Dir());
        const struct {
            const char* path;
            int image;
        } folders[] = {{"", 2}, {"A", 2}, {"A/Sub", 7}, {"B", 7}, {"C", 2}};
        for (const auto& folder : folders) {
            QTreeWidgetItem* item = f->FolderItem(folder.path);
            QVERIFY2(item, folder.path);
            QCOMPARE(ImageOf(item->icon(0)), StripCell(folder.image));
        }
        // Keypad plus opens the whole tree.
        f->Tree()->setFocus();
        // The keypad modifier is what tells this key from a typed "+".
        QTest::keyClick(f->Tree(), Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(f->FolderItem("A")->isExpanded());
        // "Посмотреть..." in the tree toggles the selected item.
        f->SelectFolder("A");
        f->MenuItem("actionView")->trigger();
        // Keypad plus had opened A, so one toggle closes it.
        QVERIFY(!f->FolderItem("A")->isExpanded());
    }

    // A closed folder with subfolders shows that it can open, and opening it shows them;
    // keypad plus opens every folder, however deep.
    void subfoldersShowWhenAFolderOpens_data() {
        QTest::addColumn<bool>("everyFolder");
        QTest::newRow("right arrow") << false;
        QTest::newRow("keypad plus") << true;
    }
    void subfoldersShowWhenAFolderOpens() {
        QFETCH(bool, everyFolder);
        StartSample();
        FolderTreeView* tree = f->Tree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        // Looking an item up may create its subfolder items, but it must not open the folder, or
        // the rest of the test would prove nothing.
        QTreeWidgetItem* a = f->FolderItem("A");  // found among the root's, not opened
        QVERIFY(a);
        QVERIFY(!a->isExpanded());
        tree->setFocus();
        // Keypad plus from the root, where the start leaves it: A opens as one of all.
        if (everyFolder) {
            QCOMPARE(tree->currentItem(), root);
            QTest::keyClick(tree, Qt::Key_Plus, Qt::KeypadModifier);
        } else {
            tree->setCurrentItem(a);
            QTest::keyClick(tree, Qt::Key_Right);
        }
        QVERIFY(a->isExpanded());
        QCOMPARE(a->childCount(), 1);
        QTreeWidgetItem* sub = a->child(0);
        QCOMPARE(sub->text(0), QStringLiteral("Sub"));
        // Being among the children is not enough: an item below a closed folder has an empty
        // rectangle, so this shows that Sub can be seen.
        QVERIFY(!tree->visualItemRect(sub).isEmpty());
        if (everyFolder) {
            int items = 0;
            // Visits closed branches too; an item passes if it has no children or is open.
            for (QTreeWidgetItemIterator it(tree); *it; ++it, ++items)
                QVERIFY((*it)->childCount() == 0 || (*it)->isExpanded());
            // The root, A, A/Sub, B and C.
            QCOMPARE(items, 5);
        }
    }

    // The picture follows the file's real state, not just its shown name: X.DOC is X.DOC.EXE and
    // looks like x.doc, while "doc" has no extension and does not. m.doc is both undescribed and
    // missing, and missing wins: it gets 8 rather than the 7 of c.doc. A folder without a
    // description is titled "Описание".
    void listRows_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("images");
        QTest::newRow("described folder")
            << "A"
            << "Папка А" << QStringList{"A.DOC", "b.rar", "X", "X"} << QList<int>{6, 4, 4, 4};
        QTest::newRow("undescribed folder")
            << "B"
            << "Описание" << QStringList{"doc", "m.doc", "NORMA", "NORMA.RAR", "x.doc", "X.DOC"}
            << QList<int>{4, 8, 4, 4, 6, 6};
        QTest::newRow("question mark") << "A/Sub"
                                       << "Описание" << QStringList{"c.doc"} << QList<int>{7};
    }
    void listRows() {
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, images);
        StartSample();
        // Attached before the folder changes, so it also checks the signals and indexes of the
        // model while the list is being filled.
        QAbstractItemModelTester tester(f->List()->Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f->SelectFolder(folder);
        QCOMPARE(f->ListTitle(), title);
        QCOMPARE(f->RowNames(), rows);
        QCOMPARE(f->List()->SelectedRow(), -1);
        for (int row = 0; row < rows.size(); ++row)
            QCOMPARE(ImageOf(f->List()
                                 ->Model()
                                 ->index(row, ColumnIndex(FileColumn::Name))
                                 .data(Qt::DecorationRole)
                                 .value<QIcon>()),
                     StripCell(images.at(row)));
        // The widest name fits its column.
        const int widest = f->List()->fontMetrics().horizontalAdvance(rows.last());
        QVERIFY(f->List()->header()->sectionSize(0) >= widest + 24);
    }

    // The list draws its names and descriptions itself, faster than the style: what it draws
    // must be what the style would, pixel for pixel, with a row selected and focused, icons,
    // control pictures, and descriptions cut short by a narrowed column.
    void cellsLookAsTheStyleDrawsThem() {
        StartSample();
        FileListView* list = f->List();
        QVERIFY(qobject_cast<FileCellDelegate*>(
            list->itemDelegateForColumn(ColumnIndex(FileColumn::Name))));
        QVERIFY(qobject_cast<FileCellDelegate*>(
            list->itemDelegateForColumn(ColumnIndex(FileColumn::Description))));
        // Views do not take ownership of delegates, so a local object will do, provided that the
        // list's own ones are put back before it goes.
        QStyledItemDelegate styles;
        // Grabs the list as it draws itself, then once more with the standard delegate in both
        // columns, and restores the list's own delegates; nothing else changes between the two
        // pictures.
        const auto drawnBoth = [&] {
            QAbstractItemDelegate* own[] = {
                list->itemDelegateForColumn(ColumnIndex(FileColumn::Name)),
                list->itemDelegateForColumn(ColumnIndex(FileColumn::Description))};
            const QImage mine = list->viewport()->grab().toImage();
            list->setItemDelegateForColumn(0, &styles);
            list->setItemDelegateForColumn(1, &styles);
            const QImage theirs = list->viewport()->grab().toImage();
            list->setItemDelegateForColumn(0, own[0]);
            list->setItemDelegateForColumn(1, own[1]);
            return std::pair(mine, theirs);
        };
        // setStyle does not take ownership either, so the test keeps this style alive while the
        // list uses it.
        const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
        for (QStyle* style : {list->style(), windows.get()}) {
            list->setStyle(style);
            for (const char* folder : {"A", "B", "C"}) {
                f->SelectFolder(folder);
                list->setFocus();
                list->SelectRow(1);
                auto [mine, theirs] = drawnBoth();
                QCOMPARE(mine, theirs);
            }
        }
        // Returns the list to the application's style before the one created above is destroyed at
        // the end of the test.
        list->setStyle(nullptr);
        f->SelectFolder("A");
        // Too narrow for the texts of A, so both ways of drawing have to shorten them alike.
        list->header()->resizeSection(1, 30);
        list->header()->resizeSection(0, 40);
        auto [mine, theirs] = drawnBoth();
        // Widths set by hand are kept for the next start: the next test's window fits its own.
        list->SetColumnWidths({0, 0, 0});
        // Compared last, because a failing QCOMPARE returns at once and would skip resetting the
        // widths.
        QCOMPARE(mine, theirs);
    }

    // The widest text of a column need not be its longest: narrow letters make a long text
    // short on screen.
    void columnsFitTheWidestText() {
        Catalog catalog;
        CatalogFolder* folder = catalog.FindOrCreateFolder("F");
        const QString wideName = "WWWWWWWWWW.doc";
        const QString wideDescription = "ШШШШШШШШШШ";
        // The name with more letters is also the narrower on screen. Choosing the text to measure
        // by its length would pick this file and cut off the next one.
        folder->SetDescription(folder->AddFile(W("iiiiiiiiiiiiiiiiiiiiiiii.doc")),
                               W("iiiiiiiiiiiiiiiiiiiiiiii"));
        folder->SetDescription(folder->AddFile(W("WWWWWWWWWW.doc")), W("ШШШШШШШШШШ"));
        catalog.RebuildFolders();
        QVERIFY(f->Start({f->WriteCatalog(catalog)}));
        f->SelectFolder("F");
        const QFontMetrics metrics = f->List()->fontMetrics();
        QVERIFY(f->List()->header()->sectionSize(0) >= metrics.horizontalAdvance(wideName) + 24);
        QVERIFY(f->List()->header()->sectionSize(1) >=
                metrics.horizontalAdvance(wideDescription) + 12);
    }

    // A long list is measured and ordered in parts: its widest texts count wherever they
    // stand (here at the very end of the walk), and its rows still come in name order.
    void longListFitsItsWidestTexts() {
        Catalog catalog;
        // A catalog folder holds at most 32 767 files.
        CatalogFolder* many[] = {catalog.FindOrCreateFolder("M1"),
                                 catalog.FindOrCreateFolder("M2")};
        constexpr int kFiles = 40000;
        for (int i = 0; i < kFiles; ++i) {
            // 7919 and 40000 have no common factor, so the numbers 0 to 39999 come up once each
            // but out of order: 0, 7919, 15838 and so on. The largest product, 39999 * 7919 =
            // 316752081, fits an int.
            const std::string name = "n" + std::to_string((i * 7919) % kFiles) + ".doc";
            // Taking turns puts 20000 files in each folder, below the limit.
            CatalogFolder* folder = many[i % 2];
            folder->SetDescription(folder->AddFile(name), "d");
        }
        CatalogFolder* last = catalog.FindOrCreateFolder("Z");
        last->SetDescription(last->AddFile(W("WWWWWWWWWWWWWWWWWWWW.doc")),
                             W("ШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШШ"));
        catalog.RebuildFolders();
        QVERIFY(f->Start({f->WriteCatalog(catalog)}));
        // Z holds just the widest file, so its widths are the ones that the full list has to reach
        // below.
        f->SelectFolder("Z");
        const int nameWidth = f->List()->header()->sectionSize(0);
        const int descriptionWidth = f->List()->header()->sectionSize(1);

        TypeSearch("+++");
        QTest::mouseClick(f->Window()->GetSearchBar()->SearchButton(), Qt::LeftButton);
        // This search lists the whole catalog: the 40000 numbered files and the wide one.
        QCOMPARE(f->List()->Model()->rowCount(), kFiles + 1);
        QCOMPARE(f->List()->header()->sectionSize(0), nameWidth);
        QCOMPARE(f->List()->header()->sectionSize(1), descriptionWidth);
        const QStringList rows = f->RowNames();
        QCOMPARE(rows.first(), QString("n0.doc"));
        QCOMPARE(rows.at(1), QString("n1.doc"));
        // Names are ordered as text and not by number: "n10" comes straight after "n1" and well
        // before "n2".
        QCOMPARE(rows.at(2), QString("n10.doc"));
        QCOMPARE(rows.last(), QString("WWWWWWWWWWWWWWWWWWWW.doc"));
    }

    // Typing in the list moves to the next row whose shown name begins with the typed text.
    void typeAheadInList_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        // Folder B: doc, m.doc, NORMA (NORMA.EXE), NORMA.RAR, x.doc, X.DOC (X.DOC.EXE).
        QTest::newRow("no current row") << -1 << "n" << 2;
        // The first letter looks below the current row, so the match at row 2 is left for the one
        // at row 3.
        QTest::newRow("the next one") << 2 << "n" << 3;
        QTest::newRow("wraps") << 3 << "N" << 2;
        // "x" moves to row 4, and the letters after it keep that row because it still matches; if
        // each one moved on, the result would be row 5.
        QTest::newRow("case ignored") << 0 << "X.D" << 4;
        // X.EXE-like names lose their ending in the list, so NORMA.EXE offers no dot to match and
        // NORMA.RAR is taken.
        QTest::newRow("a hidden .exe does not count") << 0 << "norma." << 3;
        // "x.doc" reaches row 4. No shown name continues with a dot, the .EXE of row 5 being
        // hidden, so the last key leaves the row where it is.
        QTest::newRow("stops at the longest match") << 1 << "x.doc." << 4;
        QTest::newRow("nothing begins so") << 5 << "q" << 5;
    }
    void typeAheadInList() {
        QFETCH(int, current);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        StartSample();
        f->SelectFolder("B");
        // -1 skips the selection and leaves the list as the folder change made it, with no current
        // row.
        if (current >= 0)
            f->List()->SelectRow(current);
        // Sent without pauses, so the letters add up to one search text instead of starting a new
        // one each time.
        QTest::keyClicks(f->List(), typed);
        QCOMPARE(f->List()->currentIndex().row(), expected);
    }

    // X and X.EXE look the same in the list, so the selected row has to lead to its own file and
    // not to the first one of that shown name.
    void rowKeepsItsFile() {
        StartSample();
        f->SelectFolder("A");
        QCOMPARE(f->List()->SelectedRef(), nullptr);
        for (int occurrence : {0, 1}) {
            f->List()->SelectRow(f->RowOf("X", occurrence));
            const FileRef* row = f->List()->SelectedRef();
            QVERIFY(row && row->folder);
            const CatalogFile* file = row->File();
            QVERIFY(file);
            QCOMPARE(QString::fromStdString(std::string(file->Name())),
                     occurrence == 0 ? QString("X") : QString("X.EXE"));
        }
    }

    void openAnotherCatalogClearsComplexes() {
        // Started for editing, because a reader's menus do not offer opening another catalog.
        StartSample({"-edit"});
        Catalog second;
        second.FindOrCreateFolder("Second");
        second.RebuildFolders();
        const QString secondPath = f->WriteCatalog(second, "second.nm");
        QTest::mouseClick(f->Window()->GetSearchBar()->ComplexesBox(), Qt::LeftButton);
        // Queued before the command is triggered; the file dialog callback hands it over as the
        // chosen file.
        f->fileAnswers = {secondPath};
        f->MenuItem("actionOpenCatalog")->trigger();
        QVERIFY(!f->Window()->IsComplexes());
        QVERIFY(!f->Window()->GetSearchBar()->ComplexesBox()->isChecked());
        QCOMPARE(f->Tree()->topLevelItemCount(), 1);
        // The one folder of the new catalog, with nothing left of the sample's folders or its
        // complexes.
        QCOMPARE(f->FolderItem("")->childCount(), 1);
        QVERIFY(f->FolderItem("Second"));
        QVERIFY(f->Window()->GetSearchBar()->SearchButton()->isEnabled());
    }
};

// Provides main. The test class is defined in a .cpp file, so the code moc generates for it has to
// be included after it.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
