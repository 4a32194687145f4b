// Start-up: the command line, catalogs that cannot be opened, the default catalog, the splash
// screen, closing and the settings store.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "GuiFixture.h"
#include "app/CommandLine.h"
#include "catalog/CatalogStorage.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "frame/SplashWindow.h"
#include "list/FileListView.h"
#include "tree/FolderTreeView.h"

using namespace nemra;

// Drives the program from its command line to its closing and checks what the user would see and
// what is left on disk. Each data row runs on a new GuiFixture: a test writes its catalogs there,
// queues the replies for message boxes and file dialogs, starts the window, and then compares the
// recorded messages, file requests and opened documents. Replies have to be queued before the step
// that asks for them. The settings file is shared by the whole run, so tests that need a clean
// group in it remove that group themselves. The command-line parser and the splash window are also
// tested directly, without starting the program.
class StartupTest : public QObject {
    Q_OBJECT

private:
    // Null outside a running test row: init() makes it and cleanup() drops it. Qt Test calls a
    // _data function before init(), so the data tables cannot ask the fixture for paths and hold
    // relative names or an "@" placeholder instead.
    std::unique_ptr<GuiFixture> f;

    // The name may contain a directory: "disc/a.nm" first gets "disc" made below the fixture's
    // directory, since the catalog is to be written inside it. The returned path is what tests
    // pass on the command line or queue as a file dialog's answer.
    QString SampleCatalog(const QString& name = QStringLiteral("test.nm")) {
        Catalog catalog;
        BuildSampleCatalog(catalog);
        QDir().mkpath(QFileInfo(f->Path(name)).path());
        return f->WriteCatalog(catalog, name);
    }

private slots:
    // Runs once, before the first fixture exists, so no window of this program starts on the
    // user's own settings. What one test stores there is still present for the next.
    void initTestCase() { UsePrivateSettings(); }
    void init() { f = std::make_unique<GuiFixture>(); }
    void cleanup() { f.reset(); }

    // The rows pin the parser's rules: a switch starts with one or two dashes in any letter case,
    // and of the slash forms shown only /EDIT counts as one, because a slash also begins an
    // absolute path.
    void commandLine_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("library");
        QTest::newRow("nothing") << QStringList{} << false << ""
                                 << "";
        QTest::newRow("-edit") << QStringList{"-edit"} << true << ""
                               << "";
        QTest::newRow("/EDIT") << QStringList{"/EDIT"} << true << ""
                               << "";
        QTest::newRow("--Edit") << QStringList{"--Edit"} << true << ""
                                << "";
        QTest::newRow("bare edit is a file") << QStringList{"edit"} << false << "edit"
                                             << "";
        QTest::newRow("absolute path")
            << QStringList{"/home/me/lib.nm", "-edit"} << true << "/home/me/lib.nm"
            << "";
        // The unknown switch "-x" is dropped without ending the parse, and "b.nm" does not replace
        // the file already found.
        QTest::newRow("first file wins") << QStringList{"a.nm", "-x", "b.nm"} << false << "a.nm"
                                         << "";
        // An object server's switches mean nothing here: an unknown switch is ignored, and a
        // word after "/" that names no switch is a file.
        QTest::newRow("-Embedding ignored") << QStringList{"-Embedding"} << false << ""
                                            << "";
        QTest::newRow("/Automation is a file")
            << QStringList{"/Automation"} << false << "/Automation"
            << "";
        // The parser hands the directory on as typed, final slash included. Cleaning it up comes
        // later: libraryDirectory() starts with "-library=../lib/" and expects a root without the
        // slash.
        QTest::newRow("library") << QStringList{"-library=/media/cdrom/"} << false << ""
                                 << "/media/cdrom/";
        // The switch's name is matched without regard to case, while its value stays relative: the
        // parser does not resolve it against the working directory.
        QTest::newRow("relative library") << QStringList{"--LIBRARY=lib/x"} << false << ""
                                          << "lib/x";
        QTest::newRow("/library is a file") << QStringList{"/library=x"} << false << "/library=x"
                                            << "";
    }
    void commandLine() {
        QFETCH(QStringList, words);
        QFETCH(bool, edit);
        QFETCH(QString, file);
        QFETCH(QString, library);
        const CommandLine line = CommandLine::Parse(words);
        QCOMPARE(line.editMode, edit);
        QCOMPARE(line.catalogPath, file);
        QCOMPARE(line.libraryDir, library);
    }

    void catalogThatCannotOpen_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("bytes");  // written to the argument's file, when not empty
        QTest::addColumn<QString>("message");
        const QString notACatalog =
            "Не удаётся открыть файл\n%1\n\nЭто не файл каталога, или он повреждён.";
        const QString missing = "Не удаётся открыть файл\n%1\n\nЭтого файла нет на диске.";
        // The length 9 is given because the second byte is zero: 2 bytes and the 7 letters of
        // "garbage". Without it the array would end after the first byte.
        QTest::newRow("damaged") << "bad.nm" << QByteArray("\x05\x00garbage", 9) << notACatalog;
        QTest::newRow("missing") << "none.nm" << QByteArray() << missing;
        // Without a dash the word is a file name, so the program looks for a file called "edit"
        // and reports it missing instead of entering editing mode.
        QTest::newRow("bare word edit") << "edit" << QByteArray() << missing;
    }
    void catalogThatCannotOpen() {
        QFETCH(QString, argument);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = f->Path(argument);
        // Empty bytes mean that the file is not created at all, which is what the "missing" rows
        // need.
        if (!bytes.isEmpty())
            f->WriteFile(argument, bytes.toStdString());
        // The message, then a file dialog to pick another; the splash covers neither.
        f->fileAnswers = {SampleCatalog("disc/a.nm")};
        // The message and the file dialog are both answered inside Start, so the reply is queued
        // beforehand and the counts can be compared at once, without waiting.
        QVERIFY(f->Start({path}));
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, message.arg(path));
        QCOMPARE(int(f->fileRequests.size()), 1);
        QCOMPARE(f->fileRequests[0].filter, QString("Файлы данных (*.nm)"));
        QCOMPARE(f->Window()->GetDocument()->Path(), f->Path("disc/a.nm"));
        QCOMPARE(f->promptsUnderSplash, 0);
        // The splash must not come back after the prompts, although the program has by then
        // started with the second catalog.
        QVERIFY(!f->App()->Splash().isVisible());
    }

    // The root, and so every document's path, is the library directory: the directory that
    // holds the catalog file unless -library= names another.
    void libraryDirectory_data() {
        QTest::addColumn<QString>("workingDir");  // below the fixture's directory
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("library");  // below the fixture's directory
        // The default catalog is named after the running executable: prog.exe would look for
        // prog.nm. The test takes its own executable's name, so that the row without arguments
        // finds a catalog in its working directory.
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        QTest::newRow("absolute catalog path")
            << "home" << QStringList{"@/disc/" + exe + ".nm"} << "disc";
        QTest::newRow("relative catalog path")
            << "" << QStringList{"disc/" + exe + ".nm", "-edit"} << "disc";
        // Started from "home", the path climbs out and passes through "." before reaching "disc".
        // The root must show the plain directory, with neither "home/.." nor "." left in it.
        QTest::newRow("up and down") << "home" << QStringList{"../disc/./" + exe + ".nm"} << "disc";
        QTest::newRow("default catalog in the working directory")
            << "disc" << QStringList{} << "disc";
        QTest::newRow("-library= wins")
            << "home" << QStringList{"@/disc/" + exe + ".nm", "-library=../lib/"} << "lib";
    }
    void libraryDirectory() {
        QFETCH(QString, workingDir);
        QFETCH(QStringList, arguments);
        QFETCH(QString, library);
        QVERIFY(QDir().mkpath(f->Path("home")));
        SampleCatalog("disc/" +
                      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                      ".nm");
        // The rows are built before the fixture and its directory exist, so "@" stands for that
        // directory and is replaced here: "@/disc/a.nm" becomes an absolute path.
        for (QString& argument : arguments)
            argument.replace('@', f->Dir());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(f->Path(workingDir)));
        // The working directory belongs to the whole process. The result is kept and checked after
        // the old directory is back, because a failing QVERIFY returns at once and would leave
        // later tests in this row's directory.
        const bool started = f->StartWithoutLibrary(arguments);
        QDir::setCurrent(before);
        QVERIFY(started);
        QCOMPARE(f->Tree()->topLevelItem(0)->text(0), f->Path(library));
        QCOMPARE(f->Window()->GetDocument()->LibraryDir(), f->Path(library));
    }

    // Another catalog opened later brings its own library, unless -library= fixed one.
    void libraryFollowsTheOpenedCatalog_data() {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("catalog's directory") << false;
        QTest::newRow("-library=") << true;
    }
    void libraryFollowsTheOpenedCatalog() {
        QFETCH(bool, fixed);
        const QString first = SampleCatalog("one/a.nm");
        const QString second = SampleCatalog("two/b.nm");
        QStringList arguments{first, "-edit"};
        if (fixed)
            arguments.append("-library=" + f->Path("lib"));
        QVERIFY(f->StartWithoutLibrary(arguments));
        QCOMPARE(f->Tree()->topLevelItem(0)->text(0), f->Path(fixed ? "lib" : "one"));
        f->fileAnswers = {second};
        f->MenuItem("actionOpenCatalog")->trigger();
        QCOMPARE(f->Window()->GetDocument()->Path(), second);
        // Without the switch the root moves from "one" to "two" along with the catalog. With it
        // the root is "lib" both times, though neither catalog lies there.
        QCOMPARE(f->Tree()->topLevelItem(0)->text(0), f->Path(fixed ? "lib" : "two"));
    }

    // Without a catalog on the command line and no default catalog where the program was
    // started, the user is asked for one; a file that cannot be opened asks again.
    void missingDefaultCatalogOffersFileDialog_data() {
        // Each row plays a whole dialogue: the answers are given to the file dialog in turn, and
        // the messages are those expected in between. "bad.nm" followed by "disc/a.nm" makes two
        // file requests and one message.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("answers");  // "" cancels
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("cancelled") << QStringList{} << QStringList{""} << false << QStringList{};
        QTest::newRow("chosen") << QStringList{} << QStringList{"disc/a.nm"} << true
                                << QStringList{};
        QTest::newRow("editing mode, damaged file first")
            << QStringList{"-edit"} << QStringList{"bad.nm", "disc/a.nm"} << true
            << QStringList{
                   "Не удаётся открыть файл\n@/bad.nm\n\nЭто не файл каталога, или он повреждён."};
    }
    void missingDefaultCatalogOffersFileDialog() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, answers);
        QFETCH(bool, started);
        QFETCH(QStringList, messages);
        SampleCatalog("disc/a.nm");
        f->WriteFile("bad.nm", std::string("\x05\x00garbage", 9));
        // A cancelled dialog is a null string. Passing the empty answer through Path() would give
        // a path in the fixture's directory instead of a cancel.
        for (const QString& answer : answers)
            f->fileAnswers.append(answer.isEmpty() ? QString() : f->Path(answer));
        const QString before = QDir::currentPath();
        // The only catalog written here lies in "disc", one level down, so the working directory
        // holds no default catalog and the program has to ask.
        QVERIFY(QDir::setCurrent(f->Dir()));
        const bool result = f->StartWithoutLibrary(arguments);
        QDir::setCurrent(before);
        QCOMPARE(result, started);
        QCOMPARE(f->promptsUnderSplash, 0);
        QCOMPARE(int(f->fileRequests.size()), answers.size());
        QCOMPARE(f->fileRequests[0].filter, QString("Файлы данных (*.nm)"));
        QVERIFY(f->fileRequests[0].caption.contains(".nm"));
        QStringList shown;
        for (const MessageRequest& message : f->messages)
            shown.append(message.text);
        for (QString& message : messages)
            message.replace('@', f->Dir());
        QCOMPARE(shown, messages);
        if (!started) {
            // Cancelling makes the start fail and leaves no window, so the checks on the tree and
            // the mode below must not be reached.
            QVERIFY(!f->Window());
            return;
        }
        QCOMPARE(f->Tree()->topLevelItem(0)->text(0), f->Path("disc"));
        // The editing switch must outlast the refused file and the second dialog, not just apply
        // to a catalog named on the command line.
        QCOMPARE(f->Window()->IsEditMode(), arguments.contains("-edit"));
    }

    // The picture is looked up beside the executable under its name with the extension replaced by
    // .bmp: "PROG.EXE" gives "PROG.bmp" and "prog.x" gives "prog.bmp". A missing or unreadable
    // picture falls back to the built-in one of 400 × 300.
    void splashPicture_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("picture");  // file written beside it, or empty
        QTest::addColumn<bool>("isBitmap");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bitmap beside") << "PROG.EXE"
                                       << "PROG.bmp" << true << QSize(123, 45);
        QTest::newRow("no extension") << "prog"
                                      << "prog.bmp" << true << QSize(123, 45);
        QTest::newRow("no picture") << "prog"
                                    << "" << false << QSize(400, 300);
        QTest::newRow("not a bitmap") << "prog.x"
                                      << "prog.bmp" << false << QSize(400, 300);
    }
    void splashPicture() {
        QFETCH(QString, executable);
        QFETCH(QString, picture);
        QFETCH(bool, isBitmap);
        QFETCH(QSize, size);
        if (!picture.isEmpty()) {
            if (isBitmap) {
                // The size differs from the built-in picture's 400 × 300, so the splash's size
                // alone tells which of the two was loaded.
                QImage image(123, 45, QImage::Format_RGB32);
                image.fill(Qt::red);
                QVERIFY(image.save(f->Path(picture), "BMP"));
            } else {
                f->WriteFile(picture, "not a picture");
            }
        }
        SplashWindow splash([] { return false; }, 50);
        QVERIFY(splash.ShowSplash(f->Path(executable)));
        QCOMPARE(splash.size(), size);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Each half is rounded down before subtracting, and this order matters for odd sizes. On a
        // screen 800 wide the 123-wide picture stands at 400 - 61 = 339, while (800 - 123) / 2
        // would give 338.
        QCOMPARE(splash.pos(), QPoint(screen.width() / 2 - size.width() / 2,
                                      screen.height() / 2 - size.height() / 2));
    }

    // A click or a released key closes the splash even while there is no main window. The timer
    // alone does not: once its period is over it also needs the callback to report a main window.
    void splashCloses() {
        bool hasMainWindow = false;
        {
            SplashWindow splash([&] { return hasMainWindow; }, 30);
            QVERIFY(splash.ShowSplash(f->Path("prog")));
            QTest::mouseClick(&splash, Qt::LeftButton);
            QVERIFY(!splash.isVisible());
        }
        {
            SplashWindow splash([&] { return hasMainWindow; }, 30);
            QVERIFY(splash.ShowSplash(f->Path("prog")));
            QTest::keyRelease(&splash, Qt::Key_Space);
            QVERIFY(!splash.isVisible());
        }
        SplashWindow splash([&] { return hasMainWindow; }, 30);
        QVERIFY(splash.ShowSplash(f->Path("prog")));
        // Waits well past the 30 ms period with no main window. The splash must stay, and must go
        // on asking the callback afterwards, or setting the flag below would never close it.
        QTest::qWait(100);
        QVERIFY(splash.isVisible());
        hasMainWindow = true;
        QTRY_VERIFY(!splash.isVisible());
    }

    // Over the main window alone the splash keeps its time; a question the program asks, or
    // another program's window it starts, comes in front of it instead.
    void theSplashGivesWayToWhatComesInFront_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("folder");  // selected in the tree; empty: the root
        QTest::addColumn<QString>("row");     // then selected in the list, when not empty
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("givesWay");
        QTest::newRow("the manual") << false << ""
                                    << "" << int(Qt::Key_F1) << true;
        QTest::newRow("a document opened") << false << "B"
                                           << "x.doc" << int(Qt::Key_Return) << true;
        QTest::newRow("a question") << true << "B"
                                    << "" << int(Qt::Key_Delete) << true;
        QTest::newRow("moving in the tree") << false << ""
                                            << "" << int(Qt::Key_Down) << false;
    }
    void theSplashGivesWayToWhatComesInFront() {
        QFETCH(bool, edit);
        QFETCH(QString, folder);
        QFETCH(QString, row);
        QFETCH(int, key);
        QFETCH(bool, givesWay);
        f->WriteFile("B/x.doc", "x");
        // One minute is far longer than the test runs, so a splash that disappears has given way
        // and not simply run out of time. It is set before Start, which brings the splash up.
        f->splashPeriod = 60000;
        // Answers the question about deleting folder B, so that the row ends with nothing deleted.
        f->answers = {MessageAnswer::Cancel};
        QStringList arguments{SampleCatalog()};
        if (edit)
            arguments.append("-edit");
        QVERIFY(f->Start(arguments));
        QVERIFY(f->App()->Splash().isVisible());
        if (!folder.isEmpty())
            f->SelectFolder(folder);
        // Keys go to the tree unless a list row is named. In the question row Delete therefore
        // applies to the selected folder B and not to a file in it.
        QWidget* target = f->Tree();
        if (!row.isEmpty()) {
            target = f->List();
            f->List()->SelectRow(f->RowOf(row));
        }
        target->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
        if (givesWay) {
            // Something coming in front shows up either as an opened document or as a message,
            // depending on the row. The splash is checked only after one of them is recorded,
            // since before that it may rightly still be there.
            QTRY_VERIFY(!f->opened.isEmpty() || !f->messages.empty());
            QVERIFY(!f->App()->Splash().isVisible());
            QCOMPARE(f->promptsUnderSplash, 0);
        } else {
            QTest::qWait(50);
            QVERIFY(f->App()->Splash().isVisible());
        }
    }

    // The modified flag alone brings up the question, even without editing mode. Cancel leaves the
    // window as it was, so the same key can ask again, and No then closes it without saving.
    void closingAsksToSaveModified() {
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path}));
        f->Window()->GetDocument()->SetModified(true);
        f->answers = {MessageAnswer::Cancel};
        QTest::keyClick(f->Window(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, QString("Сохранить изменения в «test.nm»?"));
        QCOMPARE(int(f->messages[0].answers), int(MessageAnswers::YesNoCancel));
        // The window pointer becomes null once the window has closed, so it is tested before it is
        // used.
        QVERIFY(f->Window() && f->Window()->isVisible());
        f->answers = {MessageAnswer::No};
        QTest::keyClick(f->Window(), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!f->Window());
    }

    void saveAsWritesCatalogAndListings() {
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path, "-edit"}));
        // The name is given without an extension, and the one save has to add all three: the
        // catalog as .nm and its listings as .txt and .rtf.
        f->fileAnswers = {f->Path("copy")};
        f->MenuItem("actionSaveAs")->trigger();
        QVERIFY(f->messages.empty());
        for (const char* name : {"copy.nm", "copy.txt", "copy.rtf"})
            QVERIFY2(QFile::exists(f->Path(name)), name);
        QVERIFY(!f->Window()->GetDocument()->IsModified());
    }

    // One save: Ctrl+S and "Да" on closing write the opened file and its listings at once,
    // with no file dialog and no question about replacing it.
    void saveWritesTheOpenedFile_data() {
        QTest::addColumn<bool>("closing");
        QTest::newRow("Ctrl+S") << false;
        QTest::newRow("Да on closing") << true;
    }
    void saveWritesTheOpenedFile() {
        QFETCH(bool, closing);
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path, "-edit"}));
        CatalogDocument* document = f->Window()->GetDocument();
        CatalogFolder* b = document->GetCatalog().FindOrCreateFolder("B");
        b->SetDescription(b->files[0], "changed");
        // The description is changed directly in the catalog, past the window's commands, so the
        // test sets the flag that makes closing ask.
        document->SetModified(true);
        if (closing) {
            f->answers = {MessageAnswer::Yes};
            QTest::keyClick(f->Window(), Qt::Key_X, Qt::AltModifier);
            // Once the window is gone the document is not touched any more. The outcome of both
            // branches is read from the disk below.
            QTRY_VERIFY(!f->Window());
            QCOMPARE(int(f->messages.size()), 1);  // the question alone
        } else {
            QTest::keyClick(f->Window(), Qt::Key_S, Qt::ControlModifier);
            QVERIFY(f->messages.empty());
            QVERIFY(!document->IsModified());
        }
        QVERIFY(f->fileRequests.empty());
        // A fresh catalog is loaded from the file, so the check sees what was written and not the
        // changed copy in memory.
        Catalog reread;
        LoadCatalog(path.toStdString(), reread);
        QCOMPARE(std::string(reread.FindOrCreateFolder("B")->files[0].Description()),
                 std::string("changed"));
        for (const char* name : {"test.txt", "test.rtf"})
            QVERIFY2(QFile::exists(f->Path(name)), name);
    }

    // A failed save keeps the window open with the changes; the viewer's Ctrl+S saves nothing.
    void saveThatFailsOrMayNotHappen() {
        // Started without -edit: the document is changed and flagged, yet Ctrl+S must neither
        // write the file nor show a message.
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path}));
        CatalogFolder* b = f->Window()->GetDocument()->GetCatalog().FindOrCreateFolder("B");
        b->SetDescription(b->files[0], "changed");
        f->Window()->GetDocument()->SetModified(true);
        QTest::keyClick(f->Window(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(f->messages.empty());
        Catalog reread;
        LoadCatalog(path.toStdString(), reread);
        QVERIFY(reread.FindOrCreateFolder("B")->files[0].Description() != "changed");
        // The ignored save has left the document modified, so closing asks, and No lets the window
        // go.
        f->answers = {MessageAnswer::No};
        f->Window()->close();
        QTRY_VERIFY(!f->Window());

        // The old fixture is destroyed first. Assigning the new one directly would construct it
        // while the old one was still alive, with two fixtures existing at once.
        f.reset();
        f = std::make_unique<GuiFixture>();
        const QString gone = SampleCatalog(QStringLiteral("gone/test.nm"));
        QVERIFY(f->Start({gone, "-edit"}));
        f->Window()->GetDocument()->SetModified(true);
        // The catalog's directory is removed after the catalog was opened, so the save on closing
        // has nowhere to write. The failure must be reported without offering a file dialog, and
        // must leave the window and the modified flag as they were.
        QVERIFY(QDir(f->Path("gone")).removeRecursively());
        f->answers = {MessageAnswer::Yes};
        QTest::keyClick(f->Window(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(int(f->messages.size()), 2);  // the question, then why the save failed
        QVERIFY(f->messages[1].text.startsWith("Не удаётся"));
        QVERIFY(f->Window() && f->Window()->isVisible());
        QVERIFY(f->Window()->GetDocument()->IsModified());
        QVERIFY(f->fileRequests.empty());
    }

    // A catalog the file cannot hold is refused before anything is written, in Russian.
    void saveRefusedOverTheLimit() {
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path, "-edit"}));
        Catalog& catalog = f->Window()->GetDocument()->GetCatalog();
        CatalogFolder* b = catalog.FindOrCreateFolder("B");
        // The catalog in memory accepts a text of this length; the limit is applied when saving.
        // 40000 exceeds the file's 32767, and the message has to name the file and both numbers.
        b->SetDescription(b->files[0], std::string(40000, 'x'));
        f->fileAnswers = {f->Path("copy.nm")};
        f->MenuItem("actionSaveAs")->trigger();
        QCOMPARE(int(f->messages.size()), 1);
        QCOMPARE(f->messages[0].text, "Нельзя сохранить: длина описания файла «" +
                                          f->Path("B/NORMA.EXE") +
                                          "» — 40000, а файл каталога вмещает не больше 32767.");
        QVERIFY(!QFile::exists(f->Path("copy.nm")));
    }

    // Qt's own dialogs and buttons speak the window's language.
    void standardButtonsAreRussian() {
        QVERIFY(f->Start({SampleCatalog()}));
        // The box is made after Start, so that its standard buttons take their texts from the
        // running program's language.
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QString("&Да"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("Отмена"));
    }

    // The first run comes up maximised over a sensible normal size; later runs come up as the
    // window was left: its size, the splitter, the column widths the user set.
    void layoutRestoredBetweenRuns() {
        // Earlier tests have run windows on the same settings file, so the stored layout is
        // removed to make this a first run.
        QSettings(PrivateSettingsFile(), QSettings::IniFormat).remove("Window");
        const QString path = SampleCatalog();
        f->sizeWindow = false;
        QVERIFY(f->Start({path}));
        MainWindow* frame = f->Window();
        QVERIFY(frame->isMaximized());
        const QSize screen = QGuiApplication::primaryScreen()->availableSize();
        // The normal size is 1024 × 720, held in each direction to nine tenths of the screen. On
        // 1920 × 1080 it stays 1024 × 720; on 800 × 800 the bound is 720 × 720 and only the width
        // shrinks, to 720.
        QCOMPARE(frame->normalGeometry().size(), QSize(1024, 720).boundedTo(screen * 9 / 10));
        frame->showNormal();
        frame->resize(700, 500);
        Child<QSplitter>(*frame, "splitter")->setSizes({300, 400});
        f->List()->header()->resizeSection(0, 133);  // what dragging the divider does
        f->Stop();

        QVERIFY(f->Start({path}));
        // Stop has ended the first window, so the pointer is fetched again before any use.
        frame = f->Window();
        QVERIFY(!frame->isMaximized());
        QCOMPARE(frame->size(), QSize(700, 500));
        QCOMPARE(Child<QSplitter>(*frame, "splitter")->sizes().value(0), 300);
        f->SelectFolder("B");
        QCOMPARE(f->List()->header()->sectionSize(0), 133);
        // The other column still fits its texts.
        const int fitted = f->List()->header()->sectionSize(1);
        // Folder C has other texts than B. A changed width shows that column 1 is still fitted to
        // its contents, and that only the column the user resized was fixed.
        f->SelectFolder("C");
        QVERIFY(f->List()->header()->sectionSize(1) != fitted);
        f->Stop();
        QSettings(PrivateSettingsFile(), QSettings::IniFormat).remove("Window");
    }

    // The search box's list comes back after a restart, as bounded as the history is.
    void searchHistorySurvivesARestart() {
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path}));
        QComboBox* box = f->Window()->GetSearchBar()->SearchBox();
        for (const QString& text : {QString("кровля"), QString("стены")}) {
            box->lineEdit()->setFocus(Qt::OtherFocusReason);
            box->lineEdit()->clear();
            TypeText(box->lineEdit(), text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        }
        f->Stop();
        QVERIFY(f->Start({path}));
        box = f->Window()->GetSearchBar()->SearchBox();
        QCOMPARE(box->count(), 2);
        // The latest search stands first, so the two come back in the reverse of the order typed.
        QCOMPARE(box->itemText(0), QString("стены"));
        QCOMPARE(box->itemText(1), QString("кровля"));
        f->Stop();

        QStringList full;
        for (int i = 0; i < 50; ++i)
            full.append(QString("запрос %1").arg(i));
        // Written between two runs, as the list is taken from the settings at start. The temporary
        // QSettings object writes its change out when it is destroyed at the end of the statement,
        // before the window starts.
        QSettings(PrivateSettingsFile(), QSettings::IniFormat).setValue("Search/History", full);
        QVERIFY(f->Start({path}));
        box = f->Window()->GetSearchBar()->SearchBox();
        QCOMPARE(box->count(), 50);
        box->lineEdit()->setFocus(Qt::OtherFocusReason);
        TypeText(box->lineEdit(), "фундамент");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(box->count(), 50);
        QCOMPARE(box->itemText(0), QString("фундамент"));
        // The entries run from 0 to 49. The new search takes place 0 and moves the rest down by
        // one, so number 49 drops out and number 48 is now last.
        QCOMPARE(box->itemText(49), QString("запрос 48"));
        f->Stop();
        QSettings(PrivateSettingsFile(), QSettings::IniFormat).remove("Search");
    }

    void recentFileList() {
        const QString path = SampleCatalog();
        QVERIFY(f->Start({path}));
        // The window is stopped before the settings file is read, so the check sees what a
        // finished run leaves behind.
        f->Stop();
        QVERIFY2(QFile::exists(PrivateSettingsFile()), qPrintable(PrivateSettingsFile()));
        QSettings settings(PrivateSettingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value("Recent File List/File1").toString(), path);
    }

    void aboutBox() {
        QVERIFY(f->Start({SampleCatalog()}));
        QString title;
        QString lines;
        // The About dialog is modal and holds up trigger() until it closes, so the code that reads
        // and accepts it is queued beforehand and runs from the dialog's own event loop. If no
        // dialog is found, both strings stay empty and the comparisons fail.
        QTimer::singleShot(0, this, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                title = dialog->windowTitle();
                lines = Child<QLabel>(*dialog, "aboutTitle")->text();
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        f->MenuItem("actionAbout")->trigger();
        QCOMPARE(title, QString("О программе"));
        // Centred by the label, without the resource's padding blanks.
        QCOMPARE(lines, QString("Сметрис\nВерсия\n1.08"));
    }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
