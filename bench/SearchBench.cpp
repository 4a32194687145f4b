// Catalog search and next-name scan on generated catalogs, against a plain substring scan of
// all lower-cased match texts held back to back in one buffer (the floor for any search that
// has to look at every text).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "list/CatalogSearch.h"
#include "list/FoldedWordFinder.h"
#include "list/MatchText.h"
#include "list/NextMatch.h"
#include "list/RowOrderInParts.h"
#include "support/CatalogGenerator.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "thread/WorkInParts.h"

namespace nemra {
namespace {

struct Library {
    Catalog catalog;
    std::string loweredTexts;  // every file's lower-cased match text, back to back
    std::string rawTexts;      // the same before lower-casing
};

// Sets the texts and flags of `to`, held by `holder`, to those of `from`.
void CopyEntry(CatalogFolder& holder, CatalogEntry& to, const CatalogEntry& from) {
    holder.SetName(to, from.Name());
    holder.SetDescription(to, from.Description());
    holder.SetComplexes(to, from.Complexes());
    to.flags = from.flags;
}

void CopyFolder(const CatalogFolder& from, CatalogFolder& to) {
    CopyEntry(to, to, from);
    to.depth = from.depth;
    to.files.reserve(from.files.size());
    for (const CatalogFile& file : from.files)
        CopyEntry(to, to.AddFile(file.Name()), file);
}

// Copies `from` into the empty `to` folder by folder in catalog order, as loading a catalog
// file builds it (a million files need more folders than a catalog file can hold, so the
// copy stands in for a save and a load).
void CopyInCatalogOrder(const Catalog& from, Catalog& to) {
    CopyFolder(from, to);
    to.folders.push_back(&to);
    for (std::size_t i = 1; i < from.folders.size(); ++i)
        CopyFolder(*from.folders[i], *to.AddUnlinkedFolder());
    if (!to.LinkFolders())
        std::abort();
}

// A generated catalog as the program has it after opening a catalog file: its texts lie in
// memory in catalog order. With `asGenerated` it is kept as the generator made it, files
// spread over folders at random, which scatters their texts over the heap (a worst case for
// any scan that reads the model).
Library& LibraryOf(std::size_t files, bool asGenerated = false) {
    static std::map<std::pair<std::size_t, bool>, std::unique_ptr<Library>> libraries;
    std::unique_ptr<Library>& library = libraries[{files, asGenerated}];
    if (!library) {
        library = std::make_unique<Library>();
        if (asGenerated) {
            GenerateCatalog(library->catalog, files, 1);
        } else {
            Catalog generated;
            GenerateCatalog(generated, files, 1);
            CopyInCatalogOrder(generated, library->catalog);
        }
        for (const CatalogFolder* folder : library->catalog.folders) {
            for (const CatalogFile& file : folder->files) {
                library->rawTexts += MatchText(file);
                library->loweredTexts += ToLowerCp1251(MatchText(file));
            }
        }
    }
    return *library;
}

SearchQuery ParseQuery(const char* utf8) {
    SearchQuery query;
    query.Parse(ToLowerCp1251(Utf8ToCp1251(utf8)));
    return query;
}

const char* const kOneWord = "кровл";
const char* const kQueries[] = {
    kOneWord,                           // one word
    "снип конструкции проектированию",  // three words
    "\"стальные конструкции\"",         // a phrase
    "кровл | фундамент -снип",          // OR and NOT
};

// Every occurrence of `word` in the lower-cased texts: one plain substring scan.
std::size_t BaselineScan(const Library& library, const std::string& word) {
    std::size_t hits = 0;
    const char* p = library.loweredTexts.data();
    const char* end = p + library.loweredTexts.size();
    while (const void* hit =
               memmem(p, static_cast<std::size_t>(end - p), word.data(), word.size())) {
        ++hits;
        p = static_cast<const char*>(hit) + word.size();
    }
    return hits;
}

void BM_Baseline(benchmark::State& state) {
    const Library& library = LibraryOf(static_cast<std::size_t>(state.range(0)));
    const std::string word = ToLowerCp1251(Utf8ToCp1251(kOneWord));
    for (auto _ : state)
        benchmark::DoNotOptimize(BaselineScan(library, word));
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * library.loweredTexts.size()));
}

// Runs `work` as the timed part of each iteration and, right after it, the baseline scan of
// the one-word query untimed; the counter vs_baseline is the ratio of their times. Taking
// both at the same moment keeps the ratio steady on a machine that is busy with other work.
template <class Work>
void TimeAgainstBaseline(benchmark::State& state, const Library& library, Work&& work) {
    using Clock = std::chrono::steady_clock;
    const std::string word = ToLowerCp1251(Utf8ToCp1251(kOneWord));
    double workSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(BaselineScan(library, word));
        const auto t2 = Clock::now();
        const double w = std::chrono::duration<double>(t1 - t0).count();
        workSeconds += w;
        baselineSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(w);
    }
    state.counters["vs_baseline"] = workSeconds / baselineSeconds;
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * library.loweredTexts.size()));
}

// The folding scan alone over the raw texts in one buffer: the part of a search that is not
// reading the catalog.
void BM_FoldedScan(benchmark::State& state) {
    const Library& library = LibraryOf(static_cast<std::size_t>(state.range(0)));
    const FoldedWordFinder finder(ToLowerCp1251(Utf8ToCp1251(kOneWord)));
    const char* data = library.rawTexts.data();
    const std::size_t size = library.rawTexts.size();
    for (auto _ : state) {
        std::size_t hits = 0;
        for (std::size_t p = 0; (p = finder.Find(data, size, p)) != FoldedWordFinder::npos;
             p += finder.WordSize()) {
            ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_SearchCatalog(benchmark::State& state) {
    const Library& library =
        LibraryOf(static_cast<std::size_t>(state.range(0)), state.range(2) != 0);
    const SearchQuery query = ParseQuery(kQueries[state.range(1)]);
    std::size_t found = 0;
    TimeAgainstBaseline(state, library, [&] {
        const CatalogSearchResult result = SearchCatalog(library.catalog, query);
        found = result.matches.size();
        benchmark::DoNotOptimize(found);
    });
    state.counters["found"] = static_cast<double>(found);
}

// The one-word search at each size on a given number of threads (0: as the program runs it),
// to show where threads pay.
void BM_SearchThreads(benchmark::State& state) {
    const Library& library = LibraryOf(static_cast<std::size_t>(state.range(0)));
    const SearchQuery query = ParseQuery(kOneWord);
    SearchSplit split;
    split.threads = static_cast<unsigned>(state.range(1));
    split.partFiles = static_cast<std::size_t>(state.range(2));
    TimeAgainstBaseline(state, library, [&] {
        benchmark::DoNotOptimize(SearchCatalog(library.catalog, query, split).matches.size());
    });
}

void BM_FindNextToLastFolder(benchmark::State& state) {
    Library& library = LibraryOf(static_cast<std::size_t>(state.range(0)));
    CatalogFolder* last = library.catalog.folders.back();
    // Only the last folder itself holds the word (a folder name keeps all but four characters).
    const std::string saved(last->Name());
    last->SetName("zqzqzq" + saved);
    const SearchQuery query = ParseQuery("zqzqzq");
    bool missed = false;
    TimeAgainstBaseline(state, library, [&] {
        const NextMatch match = FindNextMatch(library.catalog, query, nullptr, std::nullopt, true);
        missed |= match.folder != last;
        benchmark::DoNotOptimize(match);
    });
    last->SetName(saved);
    if (missed)
        state.SkipWithError("the scan missed the last folder");
}

// The order of a list of every file by name, on as many parts as the window takes for it (0)
// or on the given number.
void BM_RowOrderByName(benchmark::State& state) {
    const Library& library = LibraryOf(static_cast<std::size_t>(state.range(0)));
    std::vector<const CatalogFile*> files;
    for (const CatalogFolder* folder : library.catalog.folders)
        for (const CatalogFile& file : folder->files)
            files.push_back(&file);
    const unsigned parts =
        state.range(1) > 0 ? static_cast<unsigned>(state.range(1)) : PartsFor(files.size(), 16384);
    for (auto _ : state)
        benchmark::DoNotOptimize(RowOrderByNameInParts(files, parts).data());
    state.counters["parts"] = parts;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * files.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (long files : {10'000L, 100'000L, 1'000'000L})
        b->Arg(files);
}

void SizesAndQueries(benchmark::internal::Benchmark* b) {
    b->ArgNames({"files", "query", "scattered"});
    for (long scattered : {0L, 1L}) {
        for (long files : {10'000L, 100'000L, 1'000'000L}) {
            for (long q = 0; q < 4; ++q)
                b->Args({files, q, scattered});
        }
    }
}

BENCHMARK(BM_Baseline)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldedScan)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchCatalog)->Apply(SizesAndQueries)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchThreads)
    ->ArgNames({"files", "threads", "part"})
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {1, 2, 4, 8, 16}, {SearchSplit().partFiles}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNextToLastFolder)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowOrderByName)
    ->ArgNames({"files", "parts"})
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nemra

BENCHMARK_MAIN();
