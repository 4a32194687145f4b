#include "list/CatalogSearch.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <thread>

#include "list/CatalogMatcher.h"
#include "text/CaseFolding.h"
#include "text/Prefetch.h"
#include "thread/WorkInParts.h"

namespace nemra {
namespace {

// A match kept for a page: its name, to order it, and where the walk met it, to order equal
// names and to name it once it makes the page.
struct PageCandidate {
    std::string_view name;
    std::size_t folder;  // index into catalog.folders
    std::size_t file;    // index into that folder's files
};

// The list's order: names ignoring case, equal names in walk order.
bool ListsBefore(const PageCandidate& a, const PageCandidate& b) {
    const int order = CompareNoCase(a.name, b.name);
    if (order != 0)
        return order < 0;
    return a.folder != b.folder ? a.folder < b.folder : a.file < b.file;
}

// A run of whole folders, folders[begin, end), and what the search found in it: every match,
// or for a page only their number.
struct SearchPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<FileRef> matches;
    std::size_t found = 0;
    std::size_t examined = 0;
};

std::vector<SearchPart> CutIntoParts(const std::vector<CatalogFolder*>& folders,
                                     std::size_t partFiles) {
    std::vector<SearchPart> parts;
    std::size_t begin = 0;
    std::size_t files = 0;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        if (folders[k])
            files += folders[k]->files.size();
        if (files >= partFiles) {
            parts.push_back({begin, k + 1, {}, 0, 0});
            begin = k + 1;
            files = 0;
        }
    }
    if (begin < folders.size() || parts.empty())
        parts.push_back({begin, folders.size(), {}, 0, 0});
    return parts;
}

// Searches the folders of parts, one after another, through one matcher whose buffers are
// filled and grown once.
class PartSearch {
public:
    PartSearch(const Catalog& catalog, const SearchQuery& query)
        : m_folders(catalog.folders), m_matcher(query) {}

    const std::vector<CatalogFolder*>& Folders() const { return m_folders; }

    // Calls take(folder, file) for every matching file of folders [begin, end), in walk order,
    // and returns how many files it examined.
    template <class Take>
    std::size_t Search(std::size_t begin, std::size_t end, Take&& take) {
        std::size_t examined = 0;
        // A plain loop over each folder's files: the records of one folder lie side by side,
        // so only the texts, which lie elsewhere, are asked for ahead of their turn.
        for (std::size_t k = begin; k < end; ++k) {
            const CatalogFolder* folder = m_folders[k];
            if (!folder)
                continue;
            const CatalogFiles& files = folder->files;
            const std::size_t count = files.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (i + kTextsAhead < count)
                    PrefetchTexts(files[i + kTextsAhead]);
                m_pending.push_back({k, i});
                if (m_matcher.Add(files[i]))
                    Flush(take);
            }
            examined += count;
        }
        Flush(take);
        return examined;
    }

private:
    static constexpr std::size_t kTextsAhead = 16;

    struct Position {
        std::size_t folder;
        std::size_t file;
    };

    static void PrefetchTexts(const CatalogEntry& entry) {
        for (const std::string_view text : {entry.Name(), entry.Description()}) {
            for (std::size_t at = 0; at < text.size(); at += 64)
                Prefetch(text.data() + at);
        }
    }

    template <class Take>
    void Flush(Take& take) {
        const std::vector<std::uint64_t>& bits = m_matcher.Evaluate();
        // The names of the batch were just read, so they are still in the cache now.
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            if (CatalogMatcher::IsSet(bits, i))
                take(m_pending[i].folder, m_pending[i].file);
        }
        m_matcher.Clear();
        m_pending.clear();
    }

    const std::vector<CatalogFolder*>& m_folders;
    CatalogMatcher m_matcher;
    std::vector<Position> m_pending;
};

// Every match of a part. The part is written only once it is searched: parts lie side by side,
// and another thread searching the next one would otherwise wait on every write to this one.
void FindAll(PartSearch& search, SearchPart& part) {
    std::vector<FileRef> matches;
    const std::vector<CatalogFolder*>& folders = search.Folders();
    part.examined = search.Search(part.begin, part.end, [&](std::size_t folder, std::size_t file) {
        matches.emplace_back(folders[folder], file);
    });
    part.matches = std::move(matches);
}

// Keeps in `best` the first `limit` of its matches so far and of the part's in the list's order,
// as a heap whose top is the last of them, and counts the part's matches.
void FindFirst(PartSearch& search, SearchPart& part, std::size_t limit,
               std::vector<PageCandidate>& best) {
    std::size_t found = 0;
    const std::vector<CatalogFolder*>& folders = search.Folders();
    part.examined = search.Search(part.begin, part.end, [&](std::size_t folder, std::size_t file) {
        ++found;
        if (limit == 0)
            return;
        const PageCandidate candidate{folders[folder]->files[file].Name(), folder, file};
        if (best.size() < limit) {
            best.push_back(candidate);
            std::push_heap(best.begin(), best.end(), ListsBefore);
        } else if (ListsBefore(candidate, best.front())) {
            std::pop_heap(best.begin(), best.end(), ListsBefore);
            best.back() = candidate;
            std::push_heap(best.begin(), best.end(), ListsBefore);
        }
    });
    part.found = found;
}

// How many threads search `parts` (1: the calling thread alone).
unsigned WorkersFor(const std::vector<SearchPart>& parts, unsigned threads) {
    return static_cast<unsigned>(std::clamp<std::size_t>(parts.size(), 1, std::max(threads, 1u)));
}

// Searches every part with searchPart(search, part, worker), on `workers` threads (see
// WorkersFor), the calling thread among them, each taking the next part not yet taken, so that
// a thread slowed by other work on the machine holds up no other. `worker` tells the threads
// apart, from 0. An exception of any thread is thrown here once all have stopped.
template <class SearchOnePart>
void SearchParts(const Catalog& catalog, const SearchQuery& query, std::vector<SearchPart>& parts,
                 unsigned workers, const SearchOnePart& searchPart) {
    if (workers <= 1) {
        PartSearch search(catalog, query);
        for (SearchPart& part : parts)
            searchPart(search, part, 0u);
        return;
    }
    std::atomic<std::size_t> next{0};
    RunInParts(workers, [&](unsigned worker) {
        try {
            PartSearch search(catalog, query);
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < parts.size();)
                searchPart(search, parts[i], worker);
        } catch (...) {
            next.store(parts.size(), std::memory_order_relaxed);  // the others stop early
            throw;
        }
    });
}

unsigned ThreadsOf(const SearchSplit& split) {
    const unsigned threads =
        split.threads != 0 ? split.threads : std::thread::hardware_concurrency();
    return std::max(threads, 1u);
}

// The parts a search on `threads` threads walks: the whole catalog as one for a single thread,
// which then has nothing to merge.
std::vector<SearchPart> PartsFor(const Catalog& catalog, const SearchSplit& split,
                                 unsigned threads) {
    if (threads == 1)
        return {SearchPart{0, catalog.folders.size(), {}, 0, 0}};
    return CutIntoParts(catalog.folders, std::max<std::size_t>(split.partFiles, 1));
}

}  // namespace

CatalogSearchResult SearchCatalog(const Catalog& catalog, const SearchQuery& query,
                                  const SearchSplit& split) {
    const unsigned threads = ThreadsOf(split);
    std::vector<SearchPart> parts = PartsFor(catalog, split, threads);
    SearchParts(catalog, query, parts, WorkersFor(parts, threads),
                [](PartSearch& search, SearchPart& part, unsigned) { FindAll(search, part); });
    CatalogSearchResult result;
    if (parts.size() == 1) {
        result.matches = std::move(parts.front().matches);
        result.examined = parts.front().examined;
        return result;
    }
    std::size_t found = 0;
    for (const SearchPart& part : parts)
        found += part.matches.size();
    result.matches.reserve(found);
    for (SearchPart& part : parts) {
        result.matches.insert(result.matches.end(), part.matches.begin(), part.matches.end());
        result.examined += part.examined;
    }
    return result;
}

std::optional<CatalogSearchResult> SearchCatalog(const Catalog& catalog, std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return SearchCatalog(catalog, SearchQuery::ForSearchText(text));
}

CatalogSearchPage SearchCatalogPage(const Catalog& catalog, const SearchQuery& query,
                                    std::size_t from, std::size_t count, const SearchSplit& split) {
    const std::size_t limit =
        count > std::numeric_limits<std::size_t>::max() - from ? count : from + count;
    const unsigned threads = ThreadsOf(split);
    std::vector<SearchPart> parts = PartsFor(catalog, split, threads);
    // One heap per thread rather than per part: what is held and merged grows with the threads
    // and the page, not with the catalog.
    const unsigned workers = WorkersFor(parts, threads);
    std::vector<std::vector<PageCandidate>> heaps(workers);
    SearchParts(catalog, query, parts, workers,
                [&](PartSearch& search, SearchPart& part, unsigned worker) {
                    FindFirst(search, part, limit, heaps[worker]);
                });
    CatalogSearchPage page;
    for (const SearchPart& part : parts) {
        page.found += part.found;
        page.examined += part.examined;
    }
    std::vector<PageCandidate> best = std::move(heaps.front());
    for (std::size_t w = 1; w < heaps.size(); ++w)
        best.insert(best.end(), heaps[w].begin(), heaps[w].end());
    if (from >= best.size())
        return page;
    const std::size_t end = std::min(best.size(), limit);
    std::partial_sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(end), best.end(),
                      ListsBefore);
    page.rows.reserve(end - from);
    for (std::size_t i = from; i < end; ++i)
        page.rows.emplace_back(catalog.folders[best[i].folder], best[i].file);
    return page;
}

}  // namespace nemra
