// Opening the selected document: plain documents, RAR and self-extracting archives, damaged
// archives, and the unpacked files gone when the window closes.
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

#include "GuiFixture.h"
#include "frame/MainWindow.h"
#include "list/FileListView.h"
#include "support/RarWriter.h"

using namespace nemra;

namespace {

// The button order of KDE's desktop, which lays a box's details button out first.
class KdeButtonOrder : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::KdeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

class OpenDocumentTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> f;
    QTemporaryDir m_temp;

    void StartSample() {
        Catalog catalog;
        BuildSampleCatalog(catalog);
        const QString path = f->WriteCatalog(catalog);
        f->WriteFile("B/x.doc", "{\\rtf1 x}");
        f->WriteFile("A/X", "plain");
        RarWriter rar;
        rar.AddFile("a.txt", "text").AddFile("ПРАВИЛА.DOC", "{\\rtf1 rules}").AddFile("c.doc", "c");
        QVERIFY(rar.WriteTo(f->Path("A/b.rar").toStdString()));
        RarWriter sfx;
        sfx.AddDirectory("Раздел").AddFile("Раздел/ИКС.DOC", "{\\rtf1 x}");
        sfx.SetStub(RarWriter::SfxStub(0x200));
        QVERIFY(sfx.WriteTo(f->Path("A/X.EXE").toStdString()));
        f->WriteFile("B/NORMA.RAR", "MZ this is no archive at all");
        QVERIFY(f->Start({path}));
    }
    void OpenRow(const QString& folder, const QString& row, int occurrence = 0) {
        f->SelectFolder(folder);
        f->List()->setFocus();
        f->List()->SelectRow(f->RowOf(row, occurrence));
        QTest::keyClick(f->List(), Qt::Key_Return);
    }

    // Presses the mouse on the row and moves it past the drag distance; the URLs of the drag
    // that starts, none when none does. Offscreen a drag ends at once, and its object stays
    // until the event loop deletes it.
    static bool DragEndsAtOnce() {
        return QGuiApplication::platformName() == QLatin1String("offscreen");
    }
    std::optional<QList<QUrl>> Drag(const QString& folder, const QString& row) {
        f->SelectFolder(folder);
        QWidget* viewport = f->List()->viewport();
        const QPoint at =
            f->List()->visualRect(f->List()->model()->index(f->RowOf(row), 0)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        // The first move makes the press a drag, the second one starts it.
        for (int step = 1; step <= 2; ++step) {
            const QPoint to = at + QPoint(0, 20 * step);
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &move);
        }
        std::optional<QList<QUrl>> urls;
        if (const auto* drag = f->List()->findChild<QDrag*>())
            urls = drag->mimeData()->urls();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return urls;
    }

private slots:
    void initTestCase() {
        UsePrivateSettings();
        qputenv("TEMP", m_temp.path().toUtf8());
    }
    void init() { f = std::make_unique<GuiFixture>(); }
    void cleanup() { f.reset(); }

    void open_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("target");  // relative to the library, or "*" + the end
        QTest::newRow("plain document") << "B"
                                        << "x.doc" << 0 << "B/x.doc";
        QTest::newRow("name without extension") << "A"
                                                << "X" << 0 << "A/X";
        QTest::newRow("rar: first DOC inside") << "A"
                                               << "b.rar" << 0 << "*/ПРАВИЛА.DOC";
        QTest::newRow("exe shown without .exe") << "A"
                                                << "X" << 1 << "*/Раздел/ИКС.DOC";
    }
    void open() {
        QFETCH(QString, folder);
        QFETCH(QString, row);
        QFETCH(int, occurrence);
        QFETCH(QString, target);
        StartSample();
        OpenRow(folder, row, occurrence);
        QTRY_COMPARE(f->opened.size(), 1);
        const QString path = f->opened.first();
        QVERIFY(f->messages.empty());
        if (!target.startsWith('*')) {
            QCOMPARE(path, f->Path(target));
            return;
        }
        QVERIFY2(path.endsWith(target.mid(1)), qPrintable(path));
        QVERIFY2(path.startsWith(m_temp.path() + "/"), qPrintable(path));
        QVERIFY(QFile::exists(path));
        const QString privateDir = QFileInfo(path.left(path.size() - target.size() + 2)).path();
        QCOMPARE(QFileInfo(privateDir).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
        // Closing the window deletes what the run unpacked.
        f->Stop();
        QVERIFY(!QFile::exists(path));
        QVERIFY(QDir(m_temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // The reader is told why in words; the archive library's code and the private directory
    // are details.
    void damagedArchive() {
        StartSample();
        OpenRow("B", "NORMA.RAR");
        QTRY_COMPARE(int(f->messages.size()), 1);
        const MessageRequest& message = f->messages.front();
        QCOMPARE(int(message.tone), int(MessageTone::Error));
        QCOMPARE(message.text, "Не удаётся распаковать архив\n" + f->Path("B/NORMA.RAR") +
                                   "\n\nЭто не архив, или он повреждён.");
        const QStringList details = message.details.split('\n');
        QCOMPARE(details.size(), 2);
        QCOMPARE(details.at(0), QString("rar arc=13"));
        QVERIFY(details.at(1).startsWith(m_temp.path() + "/"));
        QVERIFY(f->opened.isEmpty());
    }

    // The real message box: Enter closes it, as it does a message without details, and does
    // not open its details. The fault shows where the desktop lays the details button out
    // first, as KDE's button order does, which the test's style asks for.
    void enterClosesAMessageWithDetails() {
        const QString styleName = QApplication::style()->name();
        QApplication::setStyle(new KdeButtonOrder(styleName));
        const auto restoreStyle = qScopeGuard([&] { QApplication::setStyle(styleName); });
        StartSample();
        AppMessageBox::SetAnswerer(nullptr);
        QString shown;
        bool stillOpen = false;
        QTimer watch;  // the box comes up from a posted command
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!shown.isEmpty()) {  // still there after Enter
                stillOpen = true;
                box->reject();
                return;
            }
            shown = box->text();
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        watch.start(10);
        OpenRow("B", "NORMA.RAR");
        QTRY_VERIFY(!shown.isEmpty());
        QVERIFY2(shown.startsWith("Не удаётся распаковать архив"), qPrintable(shown));
        QTest::qWait(100);
        QVERIFY(!stillOpen);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // What nothing can show is said in a message naming the file and the reason.
    void failedOpen_data() {
        QTest::addColumn<QString>("row");  // in folder B
        QTest::addColumn<int>("desktop");  // the desktop's answer: a DocumentProblem, -1 opened
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not on the disc") << "m.doc" << -1 << false << "Этого файла нет на диске.";
        QTest::newRow("no application for the type")
            << "x.doc" << int(DocumentProblem::NoApplication) << true
            << "Для файлов этого типа не назначено приложение.";
        QTest::newRow("launcher cannot start")
            << "x.doc" << int(DocumentProblem::ViewerNotStarted) << true
            << "Не удалось запустить программу просмотра документов.";
    }
    void failedOpen() {
        QFETCH(QString, row);
        QFETCH(int, desktop);
        QFETCH(bool, handedOver);
        QFETCH(QString, reason);
        StartSample();
        if (desktop >= 0)
            f->openResult = DocumentProblem(desktop);
        OpenRow("B", row);
        QTRY_COMPARE(int(f->messages.size()), 1);
        const QString path = f->Path("B/" + row);
        QCOMPARE(f->opened, handedOver ? QStringList{path} : QStringList{});
        QCOMPARE(int(f->messages[0].tone), int(MessageTone::Error));
        QCOMPARE(f->messages[0].text, "Не удаётся открыть файл\n" + path + "\n\n" + reason);
    }

    // A row dragged out of the list is the document: an archived one unpacked first, so a
    // file manager or a mail program gets the entry's bytes. The drag is started as a mouse
    // starts it; its data are looked at while it runs, and Escape ends it.
    void dragOut_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("end");  // of the dragged file's path
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("rar: first DOC inside") << "A"
                                               << "b.rar"
                                               << "/ПРАВИЛА.DOC" << QByteArray("{\\rtf1 rules}");
        QTest::newRow("plain document") << "B"
                                        << "x.doc"
                                        << "B/x.doc" << QByteArray("{\\rtf1 x}");
    }
    void dragOut() {
        if (!DragEndsAtOnce())
            QSKIP("a drag on a display waits for the mouse's release");
        QFETCH(QString, folder);
        QFETCH(QString, row);
        QFETCH(QString, end);
        QFETCH(QByteArray, bytes);
        StartSample();
        const std::optional<QList<QUrl>> urls = Drag(folder, row);
        QVERIFY(urls);
        QCOMPARE(urls->size(), 1);
        QVERIFY(urls->first().isLocalFile());
        const QString path = urls->first().toLocalFile();
        QVERIFY2(path.endsWith(end), qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QVERIFY(f->messages.empty());
    }
    // A damaged archive gives no drag, and the reader is told why.
    void dragOutOfADamagedArchive() {
        if (!DragEndsAtOnce())
            QSKIP("a drag on a display waits for the mouse's release");
        StartSample();
        QVERIFY(!Drag("B", "NORMA.RAR"));
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, "Не удаётся распаковать архив\n" + f->Path("B/NORMA.RAR") +
                                          "\n\nЭто не архив, или он повреждён.");
    }

    void nothingSelectedOpensNothing() {
        StartSample();
        f->SelectFolder("B");
        f->List()->setFocus();
        QTest::keyClick(f->List(), Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(f->opened.isEmpty());
        QVERIFY(f->messages.empty());
    }

    void doubleClickBelowTheRows() {
        StartSample();
        f->SelectFolder("B");
        f->List()->setFocus();
        f->List()->SelectRow(f->RowOf("x.doc"));
        const QPoint below(20, f->List()->viewport()->height() - 5);
        QTest::mouseDClick(f->List()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
        QTRY_COMPARE(f->opened, QStringList{f->Path("B/x.doc")});
    }
};

QTEST_MAIN(OpenDocumentTest)
#include "OpenDocumentTest.moc"
