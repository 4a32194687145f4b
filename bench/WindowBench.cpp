// The window's roads on generated catalogs of 10 000, 100 000 and 1 000 000 files, offscreen:
// opening a catalog until the window shows it against loading it alone, refilling the tree, a
// search that lists every file (search, sort, rows and column widths) against the core search
// alone, and selecting a folder in the tree.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <map>
#include <memory>
#include <optional>

#include "catalog/CatalogStorage.h"
#include "desktop/BusyCursor.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "list/CatalogSearch.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "present/Titles.h"
#include "support/CatalogGenerator.h"
#include "tree/FolderTreeView.h"

namespace {

using namespace nemra;

// Matches every entry: a query without words.
const std::string kEveryFile = "+++";

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// The generated catalog of `files` files, saved once per size.
const QString& CatalogPath(std::size_t files) {
    static std::map<std::size_t, QString> paths;
    auto it = paths.find(files);
    if (it == paths.end()) {
        Catalog catalog;
        GenerateCatalog(catalog, files, 7);
        const QString path = Dir().path() + QStringLiteral("/c%1.nm").arg(files);
        SaveCatalog(catalog, path.toStdString());
        it = paths.emplace(files, path).first;
    }
    return it->second;
}

// The search command's work on the list: every file found and listed.
void SearchEveryFile(CatalogDocument& doc, FileListView& list) {
    const BusyCursor busy;
    std::optional<CatalogSearchResult> result = SearchCatalog(doc.GetCatalog(), kEveryFile);
    const std::string title = ResultLine(result->matches.size(), result->examined);
    list.ShowFiles(title, std::move(result->matches), ListKind::SearchResult);
}

// The window with the catalog open, shown.
struct Window {
    CatalogDocument doc;
    std::unique_ptr<MainWindow> frame;

    explicit Window(std::size_t files) {
        frame = std::make_unique<MainWindow>(&doc);
        doc.Open(CatalogPath(files));
        frame->resize(1000, 700);
        frame->show();
        QCoreApplication::processEvents();
    }
};

// Loading the same file into a catalog, the floor of opening it in the window. Freeing the
// catalog is not timed (as in the catalog benchmark); an open until shown also frees its
// document.
void BM_LoadCatalog(benchmark::State& state) {
    const std::string path = CatalogPath(static_cast<std::size_t>(state.range(0))).toStdString();
    for (auto _ : state) {
        auto catalog = std::make_unique<Catalog>();
        LoadCatalog(path, *catalog);
        benchmark::DoNotOptimize(catalog->folders.data());
        state.PauseTiming();
        catalog.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenUntilShown(benchmark::State& state) {
    const auto files = static_cast<std::size_t>(state.range(0));
    const QString path = CatalogPath(files);
    for (auto _ : state) {
        CatalogDocument doc;
        MainWindow frame(&doc);
        doc.Open(path);
        frame.resize(1000, 700);
        frame.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(frame.FolderTree()->topLevelItemCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FillTree(benchmark::State& state) {
    Window window(static_cast<std::size_t>(state.range(0)));
    FolderTreeView* tree = window.frame->FolderTree();
    for (auto _ : state) {
        tree->ShowFolders(window.doc.GetCatalog());
        QCoreApplication::processEvents();
    }
    state.counters["folders"] = static_cast<double>(window.doc.GetCatalog().folders.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CoreSearchEveryFile(benchmark::State& state) {
    Window window(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto result = SearchCatalog(window.doc.GetCatalog(), kEveryFile);
        benchmark::DoNotOptimize(result->matches.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SearchEveryFileToRows(benchmark::State& state) {
    Window window(static_cast<std::size_t>(state.range(0)));
    FileListView* list = window.frame->FileList();
    for (auto _ : state) {
        SearchEveryFile(window.doc, *list);
        QCoreApplication::processEvents();
    }
    if (list->Model()->rowCount() != state.range(0))
        state.SkipWithError("not every file listed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SelectFolder(benchmark::State& state) {
    Window window(static_cast<std::size_t>(state.range(0)));
    // The two folders with the most files, selected in turn as an arrow key would.
    std::vector<CatalogFolder*> folders = window.doc.GetCatalog().folders;
    std::partial_sort(folders.begin(), folders.begin() + 2, folders.end(),
                      [](auto* a, auto* b) { return a->files.size() > b->files.size(); });
    FolderTreeView* tree = window.frame->FolderTree();
    int turn = 0;
    for (auto _ : state) {
        tree->SelectFolder(folders[static_cast<std::size_t>(turn)]);
        QCoreApplication::processEvents();
        turn ^= 1;
    }
    state.counters["files_in_folder"] = static_cast<double>(folders[0]->files.size());
}

// A letter typed in a list of every file, which no name starts with: the list looks for the
// next row beginning with it and moves the selection there.
void BM_TypeLetterInList(benchmark::State& state) {
    Window window(static_cast<std::size_t>(state.range(0)));
    FileListView* list = window.frame->FileList();
    SearchEveryFile(window.doc, *list);
    list->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Each key starts a new search: the typed text is kept only for a moment.
        list->keyboardSearch(QString());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
        QApplication::sendEvent(list, &press);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The keypad plus in the tree: every folder opened.
void BM_ExpandEveryFolder(benchmark::State& state) {
    Window window(static_cast<std::size_t>(state.range(0)));
    FolderTreeView* tree = window.frame->FolderTree();
    tree->setFocus();
    for (auto _ : state) {
        state.PauseTiming();
        tree->collapseAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        QApplication::sendEvent(tree, &press);
        QCoreApplication::processEvents();
    }
    state.counters["folders"] = static_cast<double>(window.doc.GetCatalog().folders.size());
}

}  // namespace

#define NEMRA_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_LoadCatalog) NEMRA_SIZES;
BENCHMARK(BM_OpenUntilShown) NEMRA_SIZES;
BENCHMARK(BM_FillTree) NEMRA_SIZES;
BENCHMARK(BM_CoreSearchEveryFile) NEMRA_SIZES;
BENCHMARK(BM_SearchEveryFileToRows) NEMRA_SIZES;
BENCHMARK(BM_SelectFolder) NEMRA_SIZES;
BENCHMARK(BM_ExpandEveryFolder) NEMRA_SIZES;
BENCHMARK(BM_TypeLetterInList) NEMRA_SIZES;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns about every window it cannot size; that is not a result.
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
