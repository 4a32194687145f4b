// Content search in the window: the check box of the search bar, the relevance-ordered list
// with its snippet column, Shift+F7 over the matches, Enter, and the Edit menu's index build.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GuiFixture.h"
#include "catalog/CatalogStorage.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "list/SnippetDelegate.h"
#include "text/Encoding.h"
#include "tree/FolderTreeView.h"

using namespace nemra;

class ContentSearchTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> f;
    QString m_catalogPath;

    // A: roof.txt (the roof three times), wall.txt (once, inside markup), none.txt;
    // B: fire.txt. The catalog's descriptions say nothing of roofs.
    void WriteLibrary() {
        f->WriteFile("A/roof.txt",
                     "Кровля из рулонных материалов. Уклон кровли; над кровлей гравий.");
        f->WriteFile("A/wall.txt", "Стены здания и <b>кровля</b> & <i>парапет</i>.");
        f->WriteFile("A/none.txt", "Фундаменты и основания.");
        f->WriteFile("B/fire.txt", "Огнестойкость перекрытий.");
        Catalog catalog;
        catalog.RebuildFolders();
        CatalogFolder* a = catalog.FindOrCreateFolder("A");
        for (const char* name : {"none.txt", "roof.txt", "wall.txt"})
            a->SetDescription(a->AddFile(name), W("Документ"));
        CatalogFolder* b = catalog.FindOrCreateFolder("B");
        b->SetDescription(b->AddFile("fire.txt"), W("Пожарная безопасность"));
        catalog.RebuildFolders();
        m_catalogPath = f->WriteCatalog(catalog);
    }
    // The index as nemra-cli index builds it.
    void BuildIndex() {
        Catalog catalog;
        LoadCatalog(m_catalogPath.toStdString(), catalog);
        catalog.SetName(Utf8ToCp1251(f->Dir().toStdString()));
        BuildContentIndex(ContentIndexPath(m_catalogPath.toStdString()),
                          CollectIndexSources(catalog));
    }
    QCheckBox* TextBox() { return f->Window()->GetSearchBar()->TextSearchBox(); }
    QLineEdit* SearchEdit() { return f->Window()->GetSearchBar()->SearchBox()->lineEdit(); }
    void Search(const QString& text) {
        SearchEdit()->setFocus();
        SearchEdit()->clear();
        TypeText(SearchEdit(), text);
        // Keys go to the box, for its edit field, as the keyboard sends them.
        QTest::keyClick(f->Window()->GetSearchBar()->SearchBox(), Qt::Key_Return);
    }
    void ShiftF7() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7, Qt::ShiftModifier); }
    QString SelectedRowName() {
        const int row = f->List()->SelectedRow();
        return row < 0 ? QString() : f->RowNames().value(row);
    }
    QModelIndex Cell(const QString& name, int column) {
        return f->List()->model()->index(f->RowOf(name), column);
    }

private slots:
    void initTestCase() { UsePrivateSettings(); }
    void init() {
        f = std::make_unique<GuiFixture>();
        WriteLibrary();
    }
    void cleanup() { f.reset(); }

    void theBoxIsEnabledOnlyWithAnIndex() {
        QVERIFY(f->Start({m_catalogPath}));
        QVERIFY(!TextBox()->isEnabled());
        // The greyed box says why it is off and how an index comes about.
        const QString tip = TextBox()->toolTip();
        QVERIFY2(tip.startsWith("Для этого каталога нет индекса текстов\n"), qPrintable(tip));
        QVERIFY2(tip.contains("«Правка → Индексировать тексты»"), qPrintable(tip));
        f->Stop();
        BuildIndex();
        QVERIFY(f->Start({m_catalogPath}));
        QVERIFY(TextBox()->isEnabled());
        QVERIFY(!TextBox()->isChecked());
    }

    // An index that would lead Xapian to run a program, or one it cannot read, costs the
    // window its content search and nothing more; the greyed box says why.
    void anIndexNotToOpenLeavesTheWindowWithoutContentSearch() {
        const std::string index = ContentIndexPath(m_catalogPath.toStdString());
        const std::string mark = f->Path("ran").toStdString();
        const struct {
            const char* name;
            std::function<void()> make;
            QString reason;
        } rows[] = {
            {"a stub that runs a program",
             [&] {
                 std::filesystem::create_directory(index);
                 std::ofstream(index + "/XAPIANDB") << "remote :/bin/sh -c echo>" + mark + "\n";
             },
             "XAPIANDB"},
            {"a damaged database",
             [&] {
                 BuildIndex();
                 std::ofstream(index + "/iamglass", std::ios::trunc) << "garbage";
             },
             "повреждён"},
        };
        for (const auto& row : rows) {
            std::filesystem::remove_all(index);
            row.make();
            QVERIFY2(f->Start({m_catalogPath}), row.name);
            QVERIFY2(!TextBox()->isEnabled(), row.name);
            QVERIFY2(TextBox()->toolTip().contains(row.reason), qPrintable(TextBox()->toolTip()));
            QVERIFY2(TextBox()->toolTip().contains("nemra-cli index"),
                     qPrintable(TextBox()->toolTip()));  // and how to come by an index
            QVERIFY2(!std::filesystem::exists(mark), row.name);
            Search("фундаменты");              // the catalog's own search goes on
            QVERIFY(f->messages.size() == 1);  // no match in names and descriptions
            f->Stop();
            f->messages.clear();
        }
    }

    void theMatchesComeBestFirstWithTheirSnippets() {
        BuildIndex();
        QVERIFY(f->Start({m_catalogPath}));
        QTest::mouseClick(TextBox(), Qt::LeftButton, {}, QPoint(4, TextBox()->height() / 2));
        QVERIFY(TextBox()->isChecked());
        Search("кровля");
        QCOMPARE(f->RowNames(), QStringList({"roof.txt", "wall.txt"}));
        QCOMPARE(f->ListTitle(), QString("Найдено 2 из 4"));
        QCOMPARE(f->List()->model()->columnCount(), 4);
        QCOMPARE(Cell("wall.txt", ColumnIndex(FileColumn::Folder)).data().toString(), QString("A"));
        QVERIFY(f->messages.empty());

        // The document's "<b>" is text of the snippet, not markup; the match is a range.
        const QModelIndex wall = Cell("wall.txt", ColumnIndex(FileColumn::Snippet));
        const QString snippet = wall.data().toString();
        QCOMPARE(snippet, QString("Стены здания и <b>кровля</b> & <i>парапет</i>."));
        const QList<int> emphasis = wall.data(SnippetDelegate::kEmphasisRole).value<QList<int>>();
        QCOMPARE(emphasis.size(), 2);
        QCOMPARE(snippet.mid(emphasis[0], emphasis[1] - emphasis[0]), QString("кровля"));
        QVERIFY(qobject_cast<SnippetDelegate*>(
            f->List()->itemDelegateForColumn(ColumnIndex(FileColumn::Snippet))));
        std::vector<SnippetDelegate::Run> runs = SnippetDelegate::Runs(snippet, emphasis);
        QCOMPARE(int(runs.size()), 3);
        QCOMPARE(runs[0].text, QString("Стены здания и <b>"));
        QVERIFY(!runs[0].emphasised && runs[1].emphasised && !runs[2].emphasised);

        // Without the tick the search is the catalog's again: names and descriptions.
        QTest::mouseClick(TextBox(), Qt::LeftButton, {}, QPoint(4, TextBox()->height() / 2));
        Search("пожарная");
        QCOMPARE(f->RowNames(), QStringList({"fire.txt"}));
        QCOMPARE(f->List()->model()->columnCount(), 3);
    }

    // A content search is read by its snippets: they stand before the folder, in view at a
    // window of 1000 pixels; a width the user gave the folder stays the folder's, through a
    // restart too, and a catalog search shows the folder where it always did.
    void theSnippetsStandBeforeTheFolder() {
        BuildIndex();
        const int folder = ColumnIndex(FileColumn::Folder);
        const int snippet = ColumnIndex(FileColumn::Snippet);
        QVERIFY(f->Start({m_catalogPath}));
        Search("пожарная");
        f->List()->header()->resizeSection(folder, 137);  // as the user's drag of the header ends
        f->Stop();
        QVERIFY(f->Start({m_catalogPath}));
        QHeaderView* header = f->List()->header();
        f->Window()->resize(1000, 600);
        QTest::mouseClick(TextBox(), Qt::LeftButton, {}, QPoint(4, TextBox()->height() / 2));
        Search("кровля");
        QCOMPARE(f->List()->model()->columnCount(), 4);
        QCOMPARE(header->visualIndex(snippet), 2);
        QCOMPARE(header->visualIndex(folder), 3);
        QCOMPARE(header->sectionSize(folder), 137);
        QVERIFY(header->sectionSize(snippet) != 137);
        const int room = 30 * f->List()->fontMetrics().averageCharWidth();
        QVERIFY2(header->sectionViewportPosition(snippet) + room <= f->List()->viewport()->width(),
                 qPrintable(QString("snippet at %1 of %2")
                                .arg(header->sectionViewportPosition(snippet))
                                .arg(f->List()->viewport()->width())));

        QTest::mouseClick(TextBox(), Qt::LeftButton, {}, QPoint(4, TextBox()->height() / 2));
        Search("пожарная");
        QCOMPARE(f->List()->model()->columnCount(), 3);
        for (int column = 0; column < 3; ++column)
            QCOMPARE(header->visualIndex(column), column);
        QCOMPARE(header->sectionSize(folder), 137);
    }

    void nothingFoundSaysSo() {
        BuildIndex();
        QVERIFY(f->Start({m_catalogPath}));
        TextBox()->click();
        Search("черепица");
        QCOMPARE(f->RowNames(), QStringList());
        QCOMPARE(f->ListTitle(), QString("Найдено 0 из 4"));
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, QString("Нет документов, соответствующих запросу."));
    }

    void shiftF7StepsThroughTheMatchesAndEnterOpens() {
        BuildIndex();
        QVERIFY(f->Start({m_catalogPath}));
        TextBox()->click();
        Search("кровля | огнестойкость");
        const QStringList listed = f->RowNames();
        QCOMPARE(listed.size(), 3);
        const QMap<QString, QString> folderOf = {
            {"roof.txt", "A"}, {"wall.txt", "A"}, {"fire.txt", "B"}};
        // Each step shows the match's folder and selects it there, in the order listed.
        for (const QString& name : listed) {
            ShiftF7();
            QCOMPARE(f->Tree()->currentItem()->text(0), folderOf.value(name));
            QCOMPARE(SelectedRowName(), name);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f->List()));
        }
        QTest::keyClick(f->List(), Qt::Key_Return);
        const QString last = listed.back();
        QTRY_COMPARE(f->opened, QStringList({f->Path(folderOf.value(last) + "/" + last)}));

        // Past the last match: the message, and the selection stays.
        ShiftF7();
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(SelectedRowName(), last);
    }

    void theEditMenuBuildsTheIndex() {
        QVERIFY(f->Start({m_catalogPath, "-edit"}));
        QVERIFY(!TextBox()->isEnabled());
        QAction* action = f->MenuItem("actionIndexTexts");
        QVERIFY(action);
        QCOMPARE(action->text(), QString("&Индексировать тексты"));
        f->Window()->UpdateActions();
        QVERIFY(action->isEnabled());
        action->trigger();
        QTRY_COMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].tone, MessageTone::Information);
        QVERIFY2(f->messages[0].text.startsWith("Документов в индексе: 4, из них архивов: 0"),
                 qPrintable(f->messages[0].text));
        QVERIFY(TextBox()->isEnabled());
        TextBox()->click();
        Search("огнестойкость");
        QCOMPARE(f->RowNames(), QStringList({"fire.txt"}));
    }

    void cancellingTheBuildKeepsAWholeIndex() {
        // Enough files that the build is still running when the dialog first shows.
        Catalog catalog;
        catalog.RebuildFolders();
        CatalogFolder* many = catalog.FindOrCreateFolder("M");
        for (int i = 0; i < 2000; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            f->WriteFile(QString::fromStdString("M/" + name), "Кровля номер " + std::to_string(i));
            many->AddFile(name);
        }
        catalog.RebuildFolders();
        m_catalogPath = f->WriteCatalog(catalog);
        QVERIFY(f->Start({m_catalogPath, "-edit"}));
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog && dialog->objectName() == "indexProgress");
            QTest::keyClick(dialog, Qt::Key_Escape);  // the same as its button "Отмена"
            pressed = true;
        });
        f->MenuItem("actionIndexTexts")->trigger();
        QVERIFY(pressed);
        QCOMPARE(int(f->messages.size()), 1);
        QVERIFY2(f->messages[0].text.startsWith("Индексирование прервано"),
                 qPrintable(f->messages[0].text));
        // What was written is an index the window opens.
        QVERIFY(TextBox()->isEnabled());
    }
};

QTEST_MAIN(ContentSearchTest)
#include "ContentSearchTest.moc"
