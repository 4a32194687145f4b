// Starts the window on a library and saves pictures of it: the main window with a folder
// selected, and a search result. Run under a real X server (Xvfb) for the README's pictures:
//   nemra_screenshots OUT-DIR LIBRARY-DIR CATALOG SEARCH-TEXT
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "app/CNemraApp.h"
#include "frame/CMainFrame.h"
#include "framework/CommandIds.h"
#include "tree/CLeftView.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: nemra_screenshots OUT-DIR LIBRARY-DIR CATALOG SEARCH\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    nemra::CNemraApp app(100);
    if (!app.InitInstance({QStringLiteral("-library=") + QString::fromLocal8Bit(argv[2]),
                           QString::fromLocal8Bit(argv[3])}))
        return 1;
    nemra::CMainFrame* frame = app.MainFrame();
    frame->showNormal();
    frame->resize(1000, 520);
    const QString search = QString::fromLocal8Bit(argv[4]);
    int status = 0;

    QTimer::singleShot(500, frame, [&] {
        // A folder two levels down, with its files.
        nemra::CLeftView* tree = frame->GetLeftPane();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        if (root && root->childCount() > 0) {
            QTreeWidgetItem* folder = root->child(root->childCount() - 1);
            if (folder->childCount() > 0)
                folder = folder->child(0);
            tree->SelectFolder(nemra::CLeftView::ItemFolder(folder));
        }
        tree->setFocus();
    });
    QTimer::singleShot(1500, frame, [&] {
        if (!frame->grab().save(out + QStringLiteral("/main-window.png")))
            status = 1;
        frame->m_searchBox->setEditText(search);
        frame->SendCommand(nemra::ID_SEARCH);
    });
    QTimer::singleShot(2500, frame, [&] {
        if (!frame->grab().save(out + QStringLiteral("/search-result.png")))
            status = 1;
        QApplication::exit(status);
    });
    return QApplication::exec();
}
