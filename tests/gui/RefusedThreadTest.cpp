// The window on a system that gives no new thread (run with a library before the C library
// that refuses every one): the build of the content index, which the window waits for on a
// thread of its own, is not begun, and the window says so and goes on; so does the text pane,
// which reads a document's text on a thread of its own.
//
// A program of its own rather than a Qt Test: Qt Test watches every test from a thread, which
// such a system does not give either. It exits 0 when the window behaved.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/NemraApplication.h"
#include "catalog/CatalogStorage.h"
#include "desktop/AppMessageBox.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "index/ContentIndexPath.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "text/Encoding.h"

using namespace nemra;

namespace {

int failures = 0;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);

    std::vector<MessageRequest> messages;
    AppMessageBox::SetAnswerer([&](const MessageRequest& request) {
        messages.push_back(request);
        return MessageAnswer::Ok;
    });

    QTemporaryDir dir;
    const std::string library = QDir(dir.path()).canonicalPath().toStdString();
    std::filesystem::create_directory(library + "/A");
    std::ofstream(library + "/A/roof.txt") << "Кровля";
    Catalog catalog;
    CatalogFolder* a = catalog.FindOrCreateFolder("A");
    a->SetDescription(a->AddFile("roof.txt"), Utf8ToCp1251("кровля"));
    catalog.RebuildFolders();
    const std::string path = library + "/test.nm";
    SaveCatalog(catalog, path);

    NemraApplication nemra(50);
    if (!nemra.Start({QString::fromStdString("-library=" + library), QString::fromStdString(path),
                      QStringLiteral("-edit")})) {
        std::fprintf(stderr, "FAIL: the window did not start\n");
        return 1;
    }
    MainWindow* window = nemra.Window();
    window->UpdateActions();
    window->findChild<QAction*>(QStringLiteral("actionIndexTexts"))->trigger();
    Check(messages.size() == 1, "one message");
    if (!messages.empty()) {
        Check(messages[0].text == QStringLiteral("Не удаётся начать индексирование: система не "
                                                 "даёт программе запустить ещё один поток."),
              "the build is said not to begin");
        Check(messages[0].tone == MessageTone::Error, "as an error");
        Check(!messages[0].details.isEmpty(), "the system's words in the details");
    }
    Check(!std::filesystem::exists(ContentIndexPath(path)), "no index begun");

    // The window goes on: the catalog's own search still answers.
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    edit->setText(QStringLiteral("кровля"));
    window->findChild<QAction*>(QStringLiteral("actionSearch"))->trigger();
    Check(window->FileList()->Model()->rowCount() == 1, "the search lists the file");

    // The text pane cannot read on a thread of its own: its line says why.
    window->findChild<QAction*>(QStringLiteral("actionDocumentText"))->trigger();
    window->FileList()->SelectRow(0);
    Check(window->findChild<QLabel*>(QStringLiteral("documentTextLine"))->text() ==
              QStringLiteral("Текст документа не прочитан: система не даёт программе "
                             "запустить ещё один поток."),
          "the text pane says it has no thread");

    window->GetDocument()->SetModified(false);
    window->close();
    AppMessageBox::SetAnswerer(nullptr);
    if (failures == 0)
        std::puts("PASS: the window on a system that gives no thread");
    return failures == 0 ? 0 : 1;
}
