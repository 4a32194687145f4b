#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "index/ExtractText.h"
#include "index/IndexError.h"
#include "index/IndexSource.h"

namespace nemra {

struct IndexOptions {
    unsigned threads = 0;  // extraction threads; 0: one per core (at most 16)
    // A batch is written as one transaction: after this many documents, or sooner when the
    // memory its documents hold is wanted for the next.
    std::size_t batchDocuments = 500;
    // Memory that the documents read and not yet committed may take together, by estimate
    // (their terms and text in the build and in Xapian's changes). A document that would pass
    // it waits until the batch is committed; one larger than it all goes alone. With the
    // texts the threads are reading, at most 16 times ExtractLimits::maxTextBytes, this bounds
    // what a build takes whatever the documents hold.
    std::uint64_t memoryBytes = std::uint64_t{384} << 20;
    ExtractLimits limits;
};

// How far a build got. `done` of `total` files to read are read; `current` is the key of the
// last one written.
struct IndexProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    std::uint64_t textBytes = 0;
    std::string current;
};
// Called on one of the build's threads (any of them, one call at a time), at most about twenty
// times a second and once more at the end.
using IndexProgressFn = std::function<void(const IndexProgress&)>;

// A document of the index whose text could not be read whole.
struct IndexFailure {
    std::string key;
    std::string status;  // ExtractStatusName
    std::string reason;
};

struct IndexSummary {
    // The index as the build leaves it.
    std::size_t documents = 0;
    std::size_t archives = 0;
    std::uint64_t textBytes = 0;
    std::map<std::string, std::size_t> failures;  // documents by ExtractStatusName, not "ok"
    std::vector<IndexFailure> failed;             // those documents, in key order
    // What this build did.
    std::size_t read = 0;       // files read (new or changed)
    std::size_t refreshed = 0;  // unchanged files whose name or description changed
    std::size_t unchanged = 0;
    std::size_t removed = 0;  // documents of files gone from the catalog or the disk
    std::size_t absent = 0;   // catalogued files not on disk
    std::size_t outside = 0;  // files whose links lead out of the library: not read
    bool cancelled = false;
};

// Builds or brings up to date the content index at `indexPath` (a directory, made when
// missing) for the files `sources`, which must stay as they are while it runs.
//
// A file is read again only when it is new or its size or modification time changed, or when
// its last reading failed for a reason that may pass (a converter missing, a read error); one
// that took too long is not read again until it changes. A file whose name or description
// alone changed gets its fields renewed from the text the index holds. Documents of files that
// are gone from the sources or from the disk are dropped, and so are those of files that lead
// out of the library through a link (IndexSource::library): the index is not to carry copies
// of other files of the machine. Extraction runs on up to `options.threads` threads, fewer
// when the system gives fewer, the calling thread at least; one writes at a time, one
// transaction per batch, so the index is always that of a whole number of batches.
//
// When `cancel` becomes true the build stops soon after: a converter under way is stopped, the
// batch under way is dropped, every batch before it stays, and the summary says `cancelled`.
// Throws IndexError when the index cannot be opened or written, or when the place holds what
// is not our index (a stub, another backend, another program's database: nothing there is
// changed); what was committed before
// stays.
IndexSummary BuildContentIndex(const std::string& indexPath,
                               const std::vector<IndexSource>& sources,
                               const IndexOptions& options = {},
                               const IndexProgressFn& progress = {},
                               const std::atomic<bool>* cancel = nullptr);

}  // namespace nemra
