#include "list/CatalogSearch.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "list/CatalogMatcher.h"
#include "list/CatalogWalk.h"
#include "thread/WorkInParts.h"

namespace nemra {
namespace {

// A run of whole folders, folders[begin, end), and what the search found in it.
struct SearchPart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<FileRef> matches;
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
            parts.push_back({begin, k + 1, {}, 0});
            begin = k + 1;
            files = 0;
        }
    }
    if (begin < folders.size() || parts.empty())
        parts.push_back({begin, folders.size(), {}, 0});
    return parts;
}

// Searches the folders of parts, one after another, through one matcher whose buffers are
// filled and grown once.
class PartSearch {
public:
    PartSearch(const Catalog& catalog, const SearchQuery& query)
        : m_folders(catalog.folders), m_matcher(query) {}

    // The part is written only once it is searched: parts lie side by side, and another
    // thread searching the next one would otherwise wait on every write to this one.
    void Search(SearchPart& part) {
        std::vector<FileRef> matches;
        std::size_t examined = 0;
        for (CatalogWalk walk(m_folders, {part.begin, 0}, false, part.end); walk.Entry();
             walk.Advance()) {
            ++examined;
            m_pending.push_back(walk.At());
            if (m_matcher.Add(*walk.Entry()))
                Flush(matches);
        }
        Flush(matches);
        part.matches = std::move(matches);
        part.examined = examined;
    }

private:
    void Flush(std::vector<FileRef>& matches) {
        const std::vector<std::uint64_t>& bits = m_matcher.Evaluate();
        // The names of the batch were just read, so they are still in the cache now.
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            if (CatalogMatcher::IsSet(bits, i))
                matches.emplace_back(m_folders[m_pending[i].folder], m_pending[i].file);
        }
        m_matcher.Clear();
        m_pending.clear();
    }

    const std::vector<CatalogFolder*>& m_folders;
    CatalogMatcher m_matcher;
    std::vector<CatalogWalk::Position> m_pending;
};

// Searches every part, on the calling thread and up to `threads` - 1 more, each taking the
// next part not yet taken, so that a thread slowed by other work on the machine holds up no
// other. An exception of any thread is thrown here once all have stopped.
void SearchParts(const Catalog& catalog, const SearchQuery& query, std::vector<SearchPart>& parts,
                 unsigned threads) {
    std::atomic<std::size_t> next{0};
    const auto workers = static_cast<unsigned>(std::min<std::size_t>(threads, parts.size()));
    RunInParts(workers, [&](unsigned) {
        try {
            PartSearch search(catalog, query);
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < parts.size();)
                search.Search(parts[i]);
        } catch (...) {
            next.store(parts.size(), std::memory_order_relaxed);  // the others stop early
            throw;
        }
    });
}

}  // namespace

CatalogSearchResult SearchCatalog(const Catalog& catalog, const SearchQuery& query,
                                  const SearchSplit& split) {
    std::vector<SearchPart> parts =
        CutIntoParts(catalog.folders, std::max<std::size_t>(split.partFiles, 1));
    unsigned threads = split.threads != 0 ? split.threads : std::thread::hardware_concurrency();
    threads = std::max(threads, 1u);
    CatalogSearchResult result;
    if (parts.size() == 1 || threads == 1) {
        // One walk over everything: no threads, and nothing to merge.
        SearchPart all{0, catalog.folders.size(), {}, 0};
        PartSearch(catalog, query).Search(all);
        result.matches = std::move(all.matches);
        result.examined = all.examined;
    } else {
        SearchParts(catalog, query, parts, threads);
        std::size_t found = 0;
        for (const SearchPart& part : parts)
            found += part.matches.size();
        result.matches.reserve(found);
        for (SearchPart& part : parts) {
            result.matches.insert(result.matches.end(), part.matches.begin(), part.matches.end());
            result.examined += part.examined;
        }
    }
    return result;
}

std::optional<CatalogSearchResult> SearchCatalog(const Catalog& catalog, std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return SearchCatalog(catalog, SearchQuery::ForSearchText(text));
}

}  // namespace nemra
