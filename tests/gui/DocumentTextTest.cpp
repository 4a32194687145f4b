// The pane of the selected document's text: Вид → Текст документа (F3), its text from the
// index or the file, the last search's words marked, F4 / Shift+F4 with "N из M", a reading
// cancelled when the selection moves on, and the pane's state kept with the window's.
#include <cmath>

#include <xapian.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixture.h"
#include "catalog/CatalogStorage.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSchema.h"
#include "index/IndexSource.h"
#include "list/DocumentTextView.h"
#include "list/FileListView.h"
#include "support/RarWriter.h"
#include "support/TestPdf.h"
#include "text/Encoding.h"

using namespace nemra;

namespace {

// The threads of this process now.
int ProcessThreads() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

}  // namespace

class DocumentTextTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> f;
    QString m_catalogPath;
    const QString m_roof =
        QStringLiteral("Кровля из рулонных материалов. Уклон кровли;\nнад кровлей гравий.");

    // A: roof.txt, wall.txt (its words inside markup and control characters), gone.txt (not
    // on disk), busy.rar (a PDF that keeps its reader busy for minutes).
    void WriteLibrary() {
        f->WriteFile("A/roof.txt", m_roof.toStdString());
        f->WriteFile("A/wall.txt", "Стены и <b>кровля</b> &amp; \x01\x1b[31m.");
        RarWriter rar;
        rar.AddFile("busy.pdf", PdfOfPages(ManyLines(100000), 2000));
        rar.WriteTo(f->Path("A/busy.rar").toStdString());
        Catalog catalog;
        catalog.RebuildFolders();
        CatalogFolder* a = catalog.FindOrCreateFolder("A");
        for (const char* name : {"busy.rar", "gone.txt", "roof.txt", "wall.txt"})
            a->SetDescription(a->AddFile(name), W("Документ"));
        catalog.RebuildFolders();
        m_catalogPath = f->WriteCatalog(catalog);
    }
    void BuildIndex() {
        Catalog catalog;
        LoadCatalog(m_catalogPath.toStdString(), catalog);
        catalog.SetName(Utf8ToCp1251(f->Dir().toStdString()));
        std::vector<IndexSource> sources = CollectIndexSources(catalog);
        // The busy archive stays out of the index: its reading is what the pane cancels.
        sources.erase(std::remove_if(sources.begin(), sources.end(),
                                     [](const IndexSource& s) { return s.archive; }),
                      sources.end());
        BuildContentIndex(ContentIndexPath(m_catalogPath.toStdString()), sources);
    }
    DocumentTextView* Pane() { return f->Window()->DocumentText(); }
    QPlainTextEdit* Text() { return Child<QPlainTextEdit>(*f->Window(), "documentText"); }
    QString Line() { return Child<QLabel>(*f->Window(), "documentTextLine")->text(); }
    QLineEdit* SearchEdit() { return f->Window()->GetSearchBar()->SearchBox()->lineEdit(); }
    void Search(const QString& text, bool inTexts) {
        f->Window()->GetSearchBar()->TextSearchBox()->setChecked(inTexts);
        SearchEdit()->setFocus();
        SearchEdit()->clear();
        TypeText(SearchEdit(), text);
        QTest::keyClick(f->Window()->GetSearchBar()->SearchBox(), Qt::Key_Return);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    // Selects the list's row of that name and waits for its text and marks.
    bool SelectAndWait(const QString& name) {
        QSignalSpy marks(Pane(), &DocumentTextView::MarksShown);
        QSignalSpy text(Pane(), &DocumentTextView::TextShown);
        f->List()->setFocus();
        f->List()->SelectRow(f->RowOf(name));
        return marks.wait(10000) || text.count() > 0;
    }
    // Shows the pane by its key: each test starts without it.
    void ShowPane() {
        Key(Qt::Key_F3);
        QVERIFY(!Pane()->isHidden());
        QVERIFY(f->Action("actionDocumentText")->isChecked());
    }
    // The text of the current mark: what the pane's cursor stands at.
    QString CurrentMarkText(int length) {
        return Text()->toPlainText().mid(Text()->textCursor().position(), length);
    }

private slots:
    void initTestCase() { UsePrivateSettings(); }
    void init() {
        f = std::make_unique<GuiFixture>();
        WriteLibrary();
    }
    void cleanup() { f.reset(); }

    void f3ShowsTheTextWithTheContentSearchsWordsAndStepsThroughThem() {
        BuildIndex();
        QVERIFY(f->Start({m_catalogPath}));
        QAction* item = f->MenuItem("actionDocumentText");
        QVERIFY(item && item->isCheckable());
        QVERIFY(Pane()->isHidden());  // a first run starts without it
        Key(Qt::Key_F3);
        QVERIFY(!Pane()->isHidden());

        Search(QStringLiteral("кровля"), true);
        QVERIFY(SelectAndWait(QStringLiteral("roof.txt")));
        QCOMPARE(Text()->toPlainText(), m_roof);
        // Every form of the word, the pane at the first.
        QCOMPARE(Pane()->MarkCount(), 3);
        QCOMPARE(Line(), QStringLiteral("1 из 3"));
        QCOMPARE(CurrentMarkText(6), QStringLiteral("Кровля"));
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            QString line;
            QString at;
        } steps[] = {
            {Qt::Key_F4, Qt::NoModifier, QStringLiteral("2 из 3"), QStringLiteral("кровли")},
            {Qt::Key_F4, Qt::NoModifier, QStringLiteral("3 из 3"), QStringLiteral("кровлей")},
            {Qt::Key_F4, Qt::NoModifier, QStringLiteral("3 из 3"), QStringLiteral("кровлей")},
            {Qt::Key_F4, Qt::ShiftModifier, QStringLiteral("2 из 3"), QStringLiteral("кровли")},
            {Qt::Key_F4, Qt::ShiftModifier, QStringLiteral("1 из 3"), QStringLiteral("Кровля")},
            {Qt::Key_F4, Qt::ShiftModifier, QStringLiteral("1 из 3"), QStringLiteral("Кровля")},
        };
        for (const auto& step : steps) {
            Key(step.key, step.modifiers);
            QCOMPARE(Line(), step.line);
            QCOMPARE(CurrentMarkText(static_cast<int>(step.at.size())), step.at);
        }
        // The marks in view are drawn, the current one apart.
        QCOMPARE(Text()->extraSelections().size(), 3);

        // Shift+F7 still steps from document to document, the pane following: from the first
        // match, since the search text was edited, to the next.
        QSignalSpy marks(Pane(), &DocumentTextView::MarksShown);
        Key(Qt::Key_F7, Qt::ShiftModifier);
        QVERIFY(marks.wait(10000));
        Key(Qt::Key_F7, Qt::ShiftModifier);
        QVERIFY(marks.wait(10000));
        QCOMPARE(Text()->toPlainText().left(5), QStringLiteral("Стены"));
        QCOMPARE(Line(), QStringLiteral("1 из 1"));
    }

    void aCatalogSearchMarksPartsOfWordsInPlainText() {
        QVERIFY(f->Start({m_catalogPath}));
        ShowPane();
        Search(QStringLiteral("КРОВЛ | стен"), false);
        // The catalog search found nothing in the descriptions: the folder's files are shown
        // to select from.
        f->SelectFolder(QStringLiteral("A"));
        QVERIFY(SelectAndWait(QStringLiteral("wall.txt")));
        // Shown as written, no markup read; the control characters were not kept as text.
        QCOMPARE(Text()->toPlainText(), QStringLiteral("Стены и <b>кровля</b> &amp; [31m."));
        QCOMPARE(Line(), QStringLiteral("1 из 2"));
        QCOMPARE(CurrentMarkText(4), QStringLiteral("Стен"));
        Key(Qt::Key_F4);
        QCOMPARE(CurrentMarkText(5), QStringLiteral("кровл"));
    }

    // A text far longer than a screen is shown from its beginning and taken in by parts; a
    // mark in a part still to come is gone to once it is there. From the index, whose copy
    // keeps the beginning of so long a text apart, the same.
    void aLongTextComesInByPartsAndEveryMarkIsReached_data() {
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("from the file") << false << false;
        QTest::newRow("from the index") << true << false;
        // A beginning that is not the text's own is shown until the text is read, then the
        // text in its place.
        QTest::newRow("from an index whose beginning is another") << true << true;
    }
    void aLongTextComesInByPartsAndEveryMarkIsReached() {
        QFETCH(bool, indexed);
        QFETCH(bool, damaged);
        std::string text = "кровля\n";
        for (int i = 0; i < 40000; ++i)
            text += "строка текста документа\n";
        text += "конец: кровля";
        f->WriteFile("A/long.txt", text);
        Catalog catalog;
        catalog.RebuildFolders();
        CatalogFolder* a = catalog.FindOrCreateFolder("A");
        a->AddFile("long.txt");
        catalog.RebuildFolders();
        const QString path = f->WriteCatalog(catalog, "long.nm");
        if (indexed) {
            catalog.SetName(Utf8ToCp1251(f->Dir().toStdString()));
            const std::string indexPath = ContentIndexPath(path.toStdString());
            BuildContentIndex(indexPath, CollectIndexSources(catalog));
            if (damaged) {
                Xapian::WritableDatabase db(indexPath, Xapian::DB_OPEN);
                Xapian::Document document = db.get_document(1);
                QVERIFY(!document.get_value(index_schema::kHead).empty());
                document.add_value(index_schema::kHead, "другое начало\n");
                db.replace_document(1, document);
                db.commit();
            }
        }
        QVERIFY(f->Start({path}));
        ShowPane();
        Search(QStringLiteral("кровл"), false);
        f->SelectFolder(QStringLiteral("A"));
        QVERIFY(SelectAndWait(QStringLiteral("long.txt")));
        QCOMPARE(Line(), QStringLiteral("1 из 2"));
        Key(Qt::Key_F4);
        QCOMPARE(Line(), QStringLiteral("2 из 2"));
        QTRY_COMPARE(CurrentMarkText(5), QStringLiteral("кровл"));
        QTRY_COMPARE(Text()->toPlainText(), QString::fromStdString(text));
        QVERIFY(Text()->textCursor().position() > 40000 * 24);
    }

    void aFileNotOnDiskOrWithoutTextIsSaidInTheLine() {
        QVERIFY(f->Start({m_catalogPath}));
        ShowPane();
        f->SelectFolder(QStringLiteral("A"));
        QVERIFY(SelectAndWait(QStringLiteral("gone.txt")));
        QCOMPARE(Line(), QStringLiteral("Этого файла нет на диске, и его текста нет в индексе."));
        QCOMPARE(Text()->toPlainText(), QString());
        // Hidden, the pane reads nothing.
        Key(Qt::Key_F3);
        QVERIFY(Pane()->isHidden());
        QCOMPARE(Line(), QString());
    }

    void aReadingOvertakenIsCancelledLeavingNoThreadNorFile() {
        QVERIFY(f->Start({m_catalogPath}));
        ShowPane();
        f->SelectFolder(QStringLiteral("A"));
        f->List()->setFocus();
        f->List()->SelectRow(f->RowOf(QStringLiteral("roof.txt")));
        QSignalSpy shown(Pane(), &DocumentTextView::TextShown);
        QVERIFY(shown.wait(10000));
        QTest::qWait(200);  // the reading of roof.txt ends
        const int threads = ProcessThreads();
        // Archives are unpacked below TEMP: here into a directory of this test's own.
        QTemporaryDir tempDir;
        const QString temp = tempDir.path();
        const QByteArray oldTemp = qgetenv("TEMP");
        qputenv("TEMP", temp.toLocal8Bit());
        const QStringList before = QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);

        // The archive's PDF would keep its reader busy for minutes: moving on stops it.
        f->List()->SelectRow(f->RowOf(QStringLiteral("busy.rar")));
        QTRY_VERIFY_WITH_TIMEOUT(ProcessThreads() > threads, 5000);
        // Its entry unpacked into a private directory and being read.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot) != before,
                                 5000);
        QTest::qWait(300);
        f->List()->SelectRow(f->RowOf(QStringLiteral("roof.txt")));
        QVERIFY(shown.wait(10000));
        QCOMPARE(Text()->toPlainText(), m_roof);
        QTRY_COMPARE_WITH_TIMEOUT(ProcessThreads(), threads, 10000);
        QCOMPARE(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
        qputenv("TEMP", oldTemp);
    }

    void thePaneIsRememberedWithTheWindow() {
        QVERIFY(f->Start({m_catalogPath}));
        ShowPane();
        auto* splitter = Child<QSplitter>(*f->Window(), "listSplitter");
        splitter->setSizes({300, 150});
        const QList<int> sizes = splitter->sizes();
        f->Stop();
        QVERIFY(f->Start({m_catalogPath}));
        QVERIFY(!Pane()->isHidden());
        QVERIFY(f->Action("actionDocumentText")->isChecked());
        // The list's share of the height comes back; the window's own height may differ by the
        // few pixels its frame and rows round to.
        const QList<int> restored = Child<QSplitter>(*f->Window(), "listSplitter")->sizes();
        QCOMPARE(restored.size(), sizes.size());
        const double share = double(sizes[0]) / (sizes[0] + sizes[1]);
        const double restoredShare = double(restored[0]) / (restored[0] + restored[1]);
        QVERIFY2(std::abs(share - restoredShare) < 0.02,
                 qPrintable(QStringLiteral("%1 against %2").arg(restoredShare).arg(share)));
        Key(Qt::Key_F3);
        f->Stop();
        QVERIFY(f->Start({m_catalogPath}));
        QVERIFY(Pane()->isHidden());
    }
};

QTEST_MAIN(DocumentTextTest)
#include "DocumentTextTest.moc"
