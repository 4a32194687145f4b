// The content index on a generated corpus (ContentCorpus: 10 000 catalogued files, a quarter
// of them RAR archives, Russian RTF text): building it from scratch on all cores, the query
// latency of the window's search (every match ranked and mapped to its catalog file, snippets
// for the first screenful of 20 rows) for a word, two words, a phrase and a NOT query, and the
// index opened and searched as a process does it. NEMRA_CORPUS=DIR uses a corpus already
// written there (bench/compare-recoll.sh runs this on the corpus it gives Recoll), and its
// index corpus.idx when it is there; otherwise both are written into a scratch directory.
// NEMRA_THREADS=N gives the index N threads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "ContentCorpus.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogStorage.h"
#include "index/CatalogTextSearch.h"
#include "index/ContentIndex.h"
#include "index/IndexBuilder.h"
#include "index/IndexError.h"
#include "index/IndexSource.h"
#include "index/TextQuery.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFiles = 10000;
constexpr std::size_t kRows = 20;  // a screenful of the list

struct Corpus {
    std::string dir;
    Catalog catalog;
    std::vector<IndexSource> sources;
    std::string indexPath;
    bool scratch = false;

    ~Corpus() {
        std::error_code ignored;
        if (scratch)
            fs::remove_all(dir, ignored);
    }
};

Corpus& TheCorpus() {
    static Corpus c;
    if (c.dir.empty()) {
        if (const char* given = std::getenv("NEMRA_CORPUS")) {
            c.dir = given;
        } else {
            c.dir = (fs::temp_directory_path() / ("nemra-corpus-" + std::to_string(::getpid())))
                        .string();
            c.scratch = true;
            WriteContentCorpus(c.dir, kFiles, 1);
        }
        LoadCatalog(c.dir + "/corpus.nm", c.catalog);
        c.catalog.SetName(Utf8ToCp1251(c.dir));
        c.sources = CollectIndexSources(c.catalog);
        c.indexPath = c.dir + "/corpus.idx";
    }
    return c;
}

void BuildFromScratch(Corpus& c) {
    std::error_code ignored;
    fs::remove_all(c.indexPath, ignored);
    BuildContentIndex(c.indexPath, c.sources);
}

void BM_BuildIndex(benchmark::State& state) {
    Corpus& c = TheCorpus();
    std::size_t documents = 0;
    for (auto _ : state) {
        BuildFromScratch(c);
        std::optional<IndexError> error;
        documents = ContentIndex::Open(c.indexPath, error)->DocumentCount();
    }
    state.counters["documents"] = static_cast<double>(documents);
}
BENCHMARK(BM_BuildIndex)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A second run over the unchanged corpus: every file is looked at, none read.
void BM_UpdateUnchanged(benchmark::State& state) {
    Corpus& c = TheCorpus();
    for (auto _ : state)
        BuildContentIndex(c.indexPath, c.sources);
}
BENCHMARK(BM_UpdateUnchanged)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

const ContentIndex& TheIndex() {
    Corpus& c = TheCorpus();
    static std::unique_ptr<ContentIndex> index = [&c] {
        if (!fs::exists(c.indexPath))
            BuildFromScratch(c);
        std::optional<IndexError> error;
        std::unique_ptr<ContentIndex> opened = ContentIndex::Open(c.indexPath, error);
        if (const char* threads = std::getenv("NEMRA_THREADS"))
            opened->SetThreads(static_cast<unsigned>(std::atoi(threads)));
        return opened;
    }();
    return *index;
}

// The window's search: the matches ranked and mapped to their catalog files, and the
// snippets of the first screenful of 20 rows, made at once as the list makes them.
void BM_Query(benchmark::State& state, const char* utf8) {
    Corpus& c = TheCorpus();
    const ContentIndex& index = TheIndex();
    const std::string text = Utf8ToCp1251(utf8);
    IndexKeyMap keys(c.catalog);  // the window keeps it from one search to the next
    std::size_t found = 0;
    for (auto _ : state) {
        std::optional<CatalogTextSearchResult> result = SearchCatalogText(keys, index, text);
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < result->matches.size() && i < kRows; ++i)
            shown.push_back(result->matches[i].hit);
        benchmark::DoNotOptimize(result->search.Snippets(shown));
        found = result->matches.size();
    }
    state.counters["found"] = static_cast<double>(found);
}

// Its parts: the index's answer alone (every match ranked), the mapping of every match to its
// catalog file alone, and the 20 snippets alone.
void BM_IndexOnly(benchmark::State& state, const char* utf8) {
    const ContentIndex& index = TheIndex();
    const SearchQuery query = SearchQuery::ForSearchText(Utf8ToCp1251(utf8));
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Search(query).Size());
}
void BM_Rows(benchmark::State& state, const char* utf8) {
    Corpus& c = TheCorpus();
    const ContentIndex& index = TheIndex();
    const TextSearch search = index.Search(SearchQuery::ForSearchText(Utf8ToCp1251(utf8)));
    IndexKeyMap keys(c.catalog);
    for (auto _ : state) {
        for (std::size_t i = 0; i < search.Size(); ++i)
            benchmark::DoNotOptimize(keys.Find(search.Key(i), search.DocumentNumber(i)));
    }
}
void BM_Snippets(benchmark::State& state, const char* utf8) {
    const ContentIndex& index = TheIndex();
    const TextSearch search = index.Search(SearchQuery::ForSearchText(Utf8ToCp1251(utf8)));
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < search.Size() && i < kRows; ++i)
        shown.push_back(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(search.Snippets(shown));
}

// What nemra-cli's text search does besides reading the catalog: the index opened, searched
// and its matches mapped to the catalog's files, for a query that finds nothing and for a word.
void BM_OpenAndSearch(benchmark::State& state, const char* utf8) {
    Corpus& c = TheCorpus();
    TheIndex();  // built when it is not there yet
    const std::string text = Utf8ToCp1251(utf8);
    std::size_t found = 0;
    for (auto _ : state) {
        std::optional<IndexError> error;
        const std::unique_ptr<ContentIndex> index = ContentIndex::Open(c.indexPath, error);
        found = SearchCatalogText(c.catalog, *index, text)->matches.size();
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_OpenAndSearch, no_match, "жужелица")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9);
BENCHMARK_CAPTURE(BM_OpenAndSearch, word, "огнестойкость")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9);

#define NEMRA_QUERIES(bench)                                  \
    BENCHMARK_CAPTURE(bench, word, "огнестойкость")           \
        ->Unit(benchmark::kMillisecond)                       \
        ->UseRealTime()                                       \
        ->Repetitions(9);                                     \
    BENCHMARK_CAPTURE(bench, two_words, "кровля водоотвод")   \
        ->Unit(benchmark::kMillisecond)                       \
        ->UseRealTime()                                       \
        ->Repetitions(9);                                     \
    BENCHMARK_CAPTURE(bench, phrase, "\"снеговая нагрузка\"") \
        ->Unit(benchmark::kMillisecond)                       \
        ->UseRealTime()                                       \
        ->Repetitions(9);                                     \
    BENCHMARK_CAPTURE(bench, not_query, "бетон -арматура")    \
        ->Unit(benchmark::kMillisecond)                       \
        ->UseRealTime()                                       \
        ->Repetitions(9)

// Queries as large as a text query may be, and pasted pages beyond that: answered within the
// bounds, refused (IndexError) as soon as a bound is passed.
std::string Joined(std::size_t n, const std::string& separator, bool numbered) {
    static const char* const kWords[] = {"кровля",   "бетон",     "арматура",      "нагрузка",
                                         "снеговая", "фундамент", "огнестойкость", "водоотвод"};
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += i ? separator : "";
        text += numbered ? "w" + std::to_string(i) : kWords[i % std::size(kWords)];
    }
    return text;
}
std::string Nested(std::size_t levels) {
    std::string text = "кровля";
    for (std::size_t level = 1; level < levels; ++level)
        text = std::string(level % 2 ? "бетон&(" : "арматура|(") + text + ")";
    return text;
}
std::string Repeated(std::size_t n, const std::string& text) {
    std::string all;
    for (std::size_t i = 0; i < n; ++i)
        all += text;
    return all;
}

void BM_LargeQuery(benchmark::State& state, const std::string& utf8) {
    Corpus& c = TheCorpus();
    const ContentIndex& index = TheIndex();
    const std::string text = Utf8ToCp1251(utf8);
    IndexKeyMap keys(c.catalog);
    double found = -1;  // refused
    for (auto _ : state) {
        try {
            found = static_cast<double>(SearchCatalogText(keys, index, text)->matches.size());
        } catch (const IndexError&) {
            found = -1;
        }
    }
    state.counters["found"] = found;
}

#define NEMRA_LARGE_QUERY(name, text) \
    BENCHMARK_CAPTURE(BM_LargeQuery, name, text)->Unit(benchmark::kMillisecond)->UseRealTime()

NEMRA_LARGE_QUERY(or_256_words, Joined(kMaxTextQueryTerms, " | ", false));
NEMRA_LARGE_QUERY(phrase_256_words, "\"" + Joined(kMaxTextQueryTerms, " ", false) + "\"");
NEMRA_LARGE_QUERY(nested_32_levels, Nested(kMaxTextQueryDepth));
NEMRA_LARGE_QUERY(refused_10000_or_words, Joined(10000, "|", true));
NEMRA_LARGE_QUERY(refused_15000_part_word, Joined(15000, "-", true));
NEMRA_LARGE_QUERY(refused_15000_word_phrase, "\"" + Joined(15000, " ", true) + "\"");
NEMRA_LARGE_QUERY(refused_30000_open_groups, Repeated(30000, "a&("));

NEMRA_QUERIES(BM_Query);
NEMRA_QUERIES(BM_IndexOnly);
NEMRA_QUERIES(BM_Snippets);
NEMRA_QUERIES(BM_Rows);

}  // namespace
}  // namespace nemra

BENCHMARK_MAIN();
