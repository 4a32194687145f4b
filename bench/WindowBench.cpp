// The window's roads on generated catalogs of 10 000, 100 000 and 1 000 000 files, offscreen:
// opening a catalog until the window shows it against loading it alone, refilling the tree, a
// search that lists every file (search, sort, rows and column widths) against the core search
// alone, and selecting a folder in the tree. Then the text pane on a document of 16 MiB of
// text, the most the index keeps of one: the time from the selection to its first screen (from
// the index and from the file), and to its marks found and drawn, with the longest the window's
// thread was kept from its events meanwhile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "catalog/CatalogStorage.h"
#include "desktop/BusyCursor.h"
#include "document/CatalogDocument.h"
#include "frame/MainWindow.h"
#include "index/ContentIndex.h"
#include "index/DocumentText.h"
#include "index/IndexBuilder.h"
#include "list/CatalogSearch.h"
#include "list/DocumentTextView.h"
#include "list/FileListModel.h"
#include "list/FileListView.h"
#include "present/Titles.h"
#include "support/CatalogGenerator.h"
#include "text/Encoding.h"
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

// A document of 16 MiB of Russian text in lines of about 70 characters, a form of "нагрузка" in
// about one word of 40, and the index that holds it.
struct LargeDocument {
    IndexSource source;
    std::unique_ptr<ContentIndex> index;
    std::shared_ptr<const StoredTexts> texts;

    LargeDocument() {
        static const char* const kWords[] = {
            "расчёт",   "конструкций", "кровли",   "снеговая",       "определяется", "по",
            "весу",     "покрова",     "земли",    "коэффициент",    "перехода",     "здания",
            "и",        "сооружения",  "нормы",    "проектирования", "бетонных",     "на",
            "покрытие", "правила",     "ветровая", "воздействия",    "СНиП",         "2.01.07-85"};
        static const char* const kForms[] = {"нагрузка", "нагрузки", "нагрузкам", "Нагрузку"};
        std::string text;
        const std::size_t size = (std::size_t{16} << 20) - 4096;
        std::uint32_t seed = 1;
        std::size_t line = 0;
        while (text.size() < size) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t r = seed >> 8;
            const char* word = r % 40 == 0 ? kForms[r % 4] : kWords[r % std::size(kWords)];
            text += word;
            line += std::strlen(word) + 1;
            text += line > 70 ? '\n' : ' ';
            if (line > 70)
                line = 0;
        }
        const std::string dir = Dir().path().toStdString();
        source.key = "large.txt";
        source.name = "large.txt";
        source.nativePath = dir + "/large.txt";
        source.library = dir;
        std::FILE* file = std::fopen(source.nativePath.c_str(), "wb");
        // A disk that refuses the document ends the benchmark with a word, not a crash.
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
            std::fclose(file) != 0) {
            std::fprintf(stderr, "cannot write %s\n", source.nativePath.c_str());
            std::exit(1);
        }
        const std::string indexPath = dir + "/large.idx";
        BuildContentIndex(indexPath, {source});
        std::optional<IndexError> error;
        index = ContentIndex::Open(indexPath, error);
        texts = std::make_shared<const StoredTexts>(index->Texts());
    }
};

LargeDocument& TheLargeDocument() {
    static LargeDocument document;
    return document;
}

// The pane as the window shows it below the list.
struct TextPane {
    DocumentTextView view;
    TextPane() {
        view.resize(1000, 350);
        view.show();
        QCoreApplication::processEvents();
    }
    // Runs the events until `done`, giving the longest time one round of them took.
    template <class Done>
    qint64 RunUntil(const Done& done) {
        qint64 longest = 0;
        QElapsedTimer round;
        while (!done()) {
            round.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longest = std::max(longest, round.nsecsElapsed());
        }
        return longest;
    }
};

// The marks of a content search (a word and a phrase) or of a catalog search (a word's start).
MarkQuery SearchMarks(bool content) {
    return content ? ContentMarkQuery(Utf8ToCp1251("нагрузка \"снеговая нагрузка\""))
                   : CatalogMarkQuery(Utf8ToCp1251("нагруз"));
}

// Its parts off the window's thread: the text read (from the index or the file), and the marks
// found in it.
void BM_DocumentTextRead(benchmark::State& state) {
    LargeDocument& document = TheLargeDocument();
    const bool fromIndex = state.range(0) != 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ReadDocumentText(fromIndex ? document.texts.get() : nullptr, document.source));
    }
    state.SetLabel(fromIndex ? "from the index" : "from the file");
}
void BM_DocumentTextFindMarks(benchmark::State& state) {
    LargeDocument& document = TheLargeDocument();
    const bool content = state.range(0) != 0;
    const MarkQuery marks = SearchMarks(content);
    const std::string text = ReadDocumentText(document.texts.get(), document.source).extracted.text;
    for (auto _ : state)
        benchmark::DoNotOptimize(MarksOf(text, marks));
    state.SetLabel(content ? "content search" : "catalog search");
}

// From the selection to the first screen painted, the text from the index or from the file.
void BM_DocumentTextFirstScreen(benchmark::State& state) {
    LargeDocument& document = TheLargeDocument();
    const bool fromIndex = state.range(0) != 0;
    TextPane pane;
    auto* edit = pane.view.findChild<QPlainTextEdit*>(QStringLiteral("documentText"));
    for (auto _ : state) {
        bool shown = false;
        bool done = false;
        const QMetaObject::Connection c =
            QObject::connect(&pane.view, &DocumentTextView::TextShown, [&] { shown = true; });
        const QMetaObject::Connection d =
            QObject::connect(&pane.view, &DocumentTextView::MarksShown, [&] { done = true; });
        pane.view.ShowDocument(document.source, fromIndex ? document.texts : nullptr, {});
        pane.RunUntil([&] { return shown; });
        edit->viewport()->repaint();
        state.PauseTiming();
        // The next selection comes to a pane that has done with this one.
        pane.RunUntil([&] { return done; });
        QObject::disconnect(c);
        QObject::disconnect(d);
        pane.view.Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(fromIndex ? "from the index" : "from the file");
}

// From the selection to every mark found, the pane at the first with the marks in view
// drawn; "longest_ms" is the longest the window's thread went without looking at its events.
void BM_DocumentTextMarks(benchmark::State& state) {
    LargeDocument& document = TheLargeDocument();
    const bool content = state.range(0) != 0;
    const MarkQuery marks = SearchMarks(content);
    TextPane pane;
    qint64 longest = 0;
    int count = 0;
    for (auto _ : state) {
        bool found = false;
        const QMetaObject::Connection c =
            QObject::connect(&pane.view, &DocumentTextView::MarksShown, [&] { found = true; });
        pane.view.ShowDocument(document.source, document.texts, marks);
        longest = std::max(longest, pane.RunUntil([&] { return found; }));
        QObject::disconnect(c);
        count = pane.view.MarkCount();
        state.PauseTiming();
        pane.view.Clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["marks"] = count;
    state.counters["longest_ms"] = static_cast<double>(longest) / 1e6;
    state.SetLabel(content ? "content search" : "catalog search");
}

}  // namespace

BENCHMARK(BM_DocumentTextRead)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentTextFindMarks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentTextFirstScreen)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_DocumentTextMarks)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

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
