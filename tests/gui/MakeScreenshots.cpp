// Starts the window as a user does from the desktop menu, somewhere without a catalog, and
// saves pictures of it: the file dialog that asks for the catalog, the main window with a
// folder selected, the list's context menu, a search result with each file's folder, a search
// in the documents' text (when the catalog has a content index beside it) and the text of its
// best match below the list, and the message for a document that is not on the disc.
// With --scaled it pictures only the main window, named after the screen's scale
// (main-window-2x.png under QT_SCALE_FACTOR=2), for readers of high-density screens.
// The library is given as LIBRARY-DIR, which need not exist (a neutral path such as
// /media/cdrom). Run under a real X server (Xvfb) for the README's pictures:
//   nemra OUT-DIR LIBRARY-DIR CATALOG SEARCH-TEXT TEXT-SEARCH [--scaled]
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "app/NemraApplication.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "frame/SearchBar.h"
#include "list/FileListView.h"
#include "open/DocumentTarget.h"
#include "tree/FolderTreeView.h"

namespace {

int status = 0;

void Save(QWidget* widget, const QString& path) {
    if (!widget || !widget->grab().save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        status = 1;
    }
}

// The window with the popup menu open over it: a popup is a window of its own, which the
// window's picture leaves out.
void SaveWithPopup(QWidget* frame, QWidget* popup, const QString& path) {
    if (!popup) {
        std::fprintf(stderr, "no popup menu to save in %s\n", qPrintable(path));
        status = 1;
        return;
    }
    QPixmap picture = frame->grab();
    QPainter painter(&picture);
    painter.drawPixmap(frame->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    painter.end();
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
        status = 1;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const bool scaled = argc == 7 && QByteArray(argv[6]) == "--scaled";
    if (argc != 6 && !scaled) {
        std::fprintf(stderr,
                     "usage: nemra OUT-DIR LIBRARY-DIR CATALOG SEARCH TEXT-SEARCH [--scaled]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString catalog = QString::fromLocal8Bit(argv[3]);
    const QString searchText = QString::fromLocal8Bit(argv[4]);
    const QString textSearch = QString::fromLocal8Bit(argv[5]);

    const QString library = QStringLiteral("-library=") + QString::fromLocal8Bit(argv[2]);
    if (!scaled) {
        // Without a catalog where it was started, the program asks for one: the dialog is
        // pictured and cancelled, which ends that start.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            Save(dialog, out + QStringLiteral("/file-dialog.png"));
            dialog->reject();
        });
        answer.start(1000);
        nemra::NemraApplication first(100);
        if (first.Start({library}))
            return 1;
    }
    // Then as if the catalog had been chosen there.
    nemra::NemraApplication app(100);
    if (!app.Start({library, catalog}))
        return 1;
    nemra::MainWindow* frame = app.Window();
    QAction* search = frame->findChild<QAction*>(QStringLiteral("actionSearch"));
    frame->showNormal();
    frame->resize(1000, 520);

    QTimer::singleShot(500, frame, [&] {
        // A folder two levels down, with its files.
        nemra::FolderTreeView* tree = frame->FolderTree();
        QTreeWidgetItem* root = tree->topLevelItem(0);
        if (root && root->childCount() > 0) {
            QTreeWidgetItem* folder = root->child(root->childCount() - 1);
            folder->setExpanded(true);  // as a click on its sign: its subfolders show
            if (folder->childCount() > 0)
                folder = folder->child(0);
            tree->SelectFolder(nemra::FolderTreeView::ItemFolder(folder));
        }
        frame->activateWindow();
        tree->setFocus();
    });
    QTimer::singleShot(1500, frame, [&] {
        if (scaled) {
            Save(frame,
                 out + QStringLiteral("/main-window-%1x.png").arg(frame->devicePixelRatio()));
            QApplication::exit(status);
            return;
        }
        Save(frame, out + QStringLiteral("/main-window.png"));
        // The context menu of a document in the list, as a right click opens it.
        nemra::FileListView* list = frame->FileList();
        list->SelectRow(0);
        QTimer::singleShot(700, frame, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            SaveWithPopup(frame, menu, out + QStringLiteral("/context-menu.png"));
            if (menu)
                menu->close();
        });
        const QRect row = list->visualRect(list->model()->index(0, 0));
        emit list->customContextMenuRequested(row.center() + QPoint(row.width() / 4, 0));
        // A result list: its files' folders in the last column, which the window's width shows
        // once the descriptions give way.
        frame->resize(1270, 520);
        frame->GetSearchBar()->SearchBox()->setEditText(searchText);
        search->trigger();
    });
    QTimer::singleShot(2500, frame, [&] {
        Save(frame, out + QStringLiteral("/search-result.png"));
        frame->resize(1000, 520);
        QCheckBox* box = frame->GetSearchBar()->TextSearchBox();
        if (!box->isEnabled()) {
            std::fprintf(stderr, "the catalog has no content index\n");
            status = 1;
        }
        box->setChecked(true);
        frame->GetSearchBar()->SearchBox()->setEditText(textSearch);
        search->trigger();
    });
    QAction* documentText = frame->findChild<QAction*>(QStringLiteral("actionDocumentText"));
    QTimer::singleShot(3500, frame, [&] {
        Save(frame, out + QStringLiteral("/content-search.png"));
        // The best match's text below the list, from the index, its words marked.
        frame->resize(1000, 720);
        documentText->trigger();
        frame->FileList()->SelectRow(0);
        frame->FileList()->setFocus();
    });
    QTimer::singleShot(4500, frame, [&] {
        Save(frame, out + QStringLiteral("/document-text.png"));
        documentText->trigger();
        frame->resize(1000, 520);
        frame->GetSearchBar()->TextSearchBox()->setChecked(false);
        // A plain document (no archive): the library is not where the catalog says, so it
        // is not on the disc.
        nemra::FileListView* list = frame->FileList();
        for (nemra::CatalogFolder* folder : frame->GetDocument()->GetCatalog().folders) {
            for (std::size_t i = 0; i < folder->files.size(); ++i) {
                if (nemra::IsArchiveName(folder->files[i].Name()))
                    continue;
                frame->FolderTree()->SelectFolder(folder);
                list->SelectFile(folder, i);
                break;
            }
            if (list->SelectedRow() >= 0)
                break;
        }
        list->setFocus();
        QTimer::singleShot(1000, frame, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            Save(box, out + QStringLiteral("/failed-open.png"));
            if (box)
                box->accept();
            QApplication::exit(status);
        });
        // Enter on the selected row, as the reader opens a document.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(list, &enter);
    });
    return QApplication::exec();
}
