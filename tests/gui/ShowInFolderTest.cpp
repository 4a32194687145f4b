// "Показать в папке" over a real session bus: a private dbus-daemon, a stand-in for the
// desktop's file manager on it, and the window's context menu.
#include <QAbstractItemView>
#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMutex>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "GuiFixture.h"
#include "frame/MainWindow.h"
#include "list/FileListView.h"

using namespace nemra;

// Answers org.freedesktop.FileManager1.ShowItems as a file manager does, and keeps the URIs
// it was asked to show. It lives on a thread of its own: the window waits for the answer
// without running its event loop.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList Shown() const {
        const QMutexLocker lock(&m_mutex);
        return m_shown;
    }

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        const QMutexLocker lock(&m_mutex);
        m_shown += uris;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_shown;
};

// Stands in for the desktop's handler of file URLs, the fallback without a file manager.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

class ShowInFolderTest : public QObject {
    Q_OBJECT

private:
    // A bus of this run's own, with no services to start on demand: a file manager installed
    // on the machine must not answer in the stand-in's place.
    QTemporaryDir m_busDir;
    QProcess m_bus;
    QString m_address;
    QString m_skip;
    std::unique_ptr<GuiFixture> f;
    UrlCatcher m_urls;
    const QString m_folder = QStringLiteral("Нормы 2024");
    const QString m_file = QStringLiteral("Кровля и стены.pdf");

    void Start() {
        Catalog catalog;
        catalog.RebuildFolders();
        AddFiles(*catalog.FindOrCreateFolder(W("Нормы 2024")), {W("Кровля и стены.pdf")});
        catalog.RebuildFolders();
        f->WriteFile(m_folder + "/" + m_file, "%PDF-1.4");
        QVERIFY(f->Start({f->WriteCatalog(catalog)}));
        ShowInFolder::SetShower(nullptr);  // the real way, over the bus
        f->SelectFolder(m_folder);
    }
    // The list's context menu on the file's row, and its "Показать в папке".
    void ShowTheFile() {
        QAbstractItemView* list = f->List();
        const QRect cell = list->visualRect(list->model()->index(f->RowOf(m_file), 0));
        QVERIFY(cell.isValid());
        bool chosen = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* item : menu->actions()) {
                if (item->objectName() == QLatin1String("actionShowInFolder")) {
                    menu->close();
                    item->trigger();
                    chosen = true;
                    return;
                }
            }
            menu->close();
        });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        emit list->customContextMenuRequested(cell.center());
        QVERIFY(chosen);
    }

private slots:
    void initTestCase() {
        UsePrivateSettings();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            m_skip = "dbus-daemon is not installed (Debian package dbus-daemon): no bus to test on";
            return;
        }
        QFile config(m_busDir.filePath("bus.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                                    "Configuration 1.0//EN\" "
                                    "\"http://www.freedesktop.org/standards/dbus/1.0/"
                                    "busconfig.dtd\">\n<busconfig><type>session</type>"
                                    "<listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                                    "</busconfig>\n")
                         .arg(m_busDir.path())
                         .toUtf8());
        config.close();
        m_bus.start(daemon, {"--config-file=" + config.fileName(), "--print-address", "--nofork"});
        bool addressed = m_bus.waitForStarted(5000);
        while (addressed && !m_bus.canReadLine())
            addressed = m_bus.waitForReadyRead(5000);
        if (!addressed) {
            m_skip = "dbus-daemon did not start: " + m_bus.errorString() + " " +
                     QString::fromLocal8Bit(m_bus.readAllStandardError());
            return;
        }
        m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
        // Before the window's first look at the session bus, which it connects to once.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());
        QVERIFY2(QDBusConnection::sessionBus().isConnected(),
                 "the session bus was reached before the test's own bus stood");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "Open");
    }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            if (!m_bus.waitForFinished(5000))
                m_bus.kill();
            m_bus.waitForFinished(5000);
        }
    }
    void init() {
        if (!m_skip.isEmpty())
            QSKIP(qPrintable(m_skip));
        f = std::make_unique<GuiFixture>();
        m_urls.opened.clear();
    }
    void cleanup() { f.reset(); }

    // The file manager gets the file as a URI, its blanks and Cyrillic letters percent-encoded
    // as URIs have them, and no folder is opened besides.
    void theFileManagerShowsTheFile() {
        QThread thread;
        FakeFileManager manager;
        manager.moveToThread(&thread);
        thread.start();
        const QString name = QStringLiteral("fakeFileManager");
        const auto stop = qScopeGuard([&] {
            QDBusConnection::disconnectFromBus(name);
            thread.quit();
            thread.wait();
        });
        {
            QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
            QVERIFY(bus.isConnected());
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                       QDBusConnection::ExportAllSlots));
            QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        }
        Start();
        ShowTheFile();
        const QString expected =
            "file://" + QString::fromLatin1(QUrl::toPercentEncoding(f->Dir(), "/")) +
            "/%D0%9D%D0%BE%D1%80%D0%BC%D1%8B%202024/"
            "%D0%9A%D1%80%D0%BE%D0%B2%D0%BB%D1%8F%20%D0%B8%20%D1%81%D1%82%D0%B5%D0%BD%D1%8B.pdf";
        QCOMPARE(manager.Shown(), QStringList{expected});
        QCOMPARE(m_urls.opened, QList<QUrl>());
        QVERIFY(f->messages.empty());
    }

    // Without a file manager on the bus the folder is opened by the desktop's handler.
    void withoutAFileManagerTheFolderOpens() {
        Start();
        ShowTheFile();
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(f->Path(m_folder))});
        QVERIFY(f->messages.empty());
    }
};

QTEST_MAIN(ShowInFolderTest)
#include "ShowInFolderTest.moc"
