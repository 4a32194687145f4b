#include "index/IndexBuilder.h"

#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <unordered_set>

#include <xapian.h>

#include "catalog/FileError.h"
#include "index/ArchiveText.h"
#include "index/DocumentText.h"
#include "index/IndexDirectory.h"
#include "index/IndexSchema.h"
#include "index/MemoryBudget.h"
#include "open/TempDirectory.h"
#include "thread/WorkInParts.h"

namespace nemra {
namespace {

namespace schema = index_schema;

// The most extraction threads a build runs, whatever the number of cores: each may hold a text
// of up to ExtractLimits::maxTextBytes that it has read and not yet made a document of, which
// the memory budget does not count, so that their number bounds that memory.
constexpr unsigned kMostThreads = 16;
// The distinct terms a document's text is indexed up to. Real documents have far fewer (a
// text of 16 MiB of running Russian about 80 000); a text of random words has one per word,
// and each costs Xapian about 600 bytes until its batch is committed, so that 16 MiB of them
// would take three quarters of a gigabyte for one document.
constexpr std::size_t kMaxTermsPerDocument = 250000;
// Text indexed at a time, so that the term bound is looked at as the document grows.
constexpr std::size_t kIndexPieceBytes = std::size_t{64} << 10;
// What a document costs in memory, in the build and in Xapian's changes until its batch is
// committed, as measured on texts of real and of random words: per distinct term, per byte of
// text (its positions and the text kept as the document's data), and for the rest of it.
constexpr std::uint64_t kBytesPerTerm = 600;
constexpr std::uint64_t kBytesPerTextByte = 3;
constexpr std::uint64_t kBytesPerDocument = 64 << 10;
// Memory given back by a commit past which the allocator is told to return its free pages.
constexpr std::uint64_t kTrimAfterBytes = std::uint64_t{32} << 20;
// A term takes at least two bytes of text, a letter and what parts it from the next: a text
// has at most half as many terms as bytes, which is what a text costs before it is indexed.
constexpr std::size_t kLeastBytesPerTerm = 2;

struct FileState {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
};

// A file to read, and what reading it gave.
struct Job {
    const IndexSource* source = nullptr;
    const std::string* realLibrary = nullptr;  // RealLibraryPath of the source's library
    FileState state;
    Xapian::docid existing = 0;  // its document now, 0 for none
};

std::optional<FileState> RegularFileState(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FileState state;
    state.size = static_cast<std::uint64_t>(st.st_size);
    state.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return state;
}

// Whether reading the file again could give another result although it did not change. A file
// that took too long is not read again (it would take as long on every build) until it
// changes.
bool WorthRetrying(const std::string& status) {
    return status == ExtractStatusName(ExtractStatus::ConverterMissing) ||
           status == ExtractStatusName(ExtractStatus::Unreadable) ||
           status == ExtractStatusName(ExtractStatus::Unsupported);
}

// The memory a document of `textBytes` of text may cost before it is indexed, and what one
// that is indexed costs.
std::uint64_t MostCost(std::size_t textBytes) {
    const std::uint64_t terms = std::min(kMaxTermsPerDocument, textBytes / kLeastBytesPerTerm + 1);
    return kBytesPerTerm * terms + kBytesPerTextByte * textBytes + kBytesPerDocument;
}
std::uint64_t Cost(const Xapian::Document& document, std::size_t textBytes) {
    return kBytesPerTerm * document.termlist_count() + kBytesPerTextByte * textBytes +
           kBytesPerDocument;
}

// Indexes `text` piece by piece until the document has kMaxTermsPerDocument terms; returns how
// many of its bytes were indexed (all, or up to the end of a piece: a line or a word's end).
std::size_t IndexText(Xapian::TermGenerator& generator, const Xapian::Document& document,
                      const std::string& text) {
    std::size_t done = 0;
    while (done < text.size() && document.termlist_count() < kMaxTermsPerDocument) {
        std::size_t end = std::min(text.size(), done + kIndexPieceBytes);
        if (end < text.size()) {
            const std::size_t space = text.find_last_of(" \n\t", end);
            if (space != std::string::npos && space > done)
                end = space + 1;
            while (end > done + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                --end;  // never inside a character
        }
        generator.index_text(Xapian::Utf8Iterator(text.data() + done, end - done));
        done = end;
    }
    return done;
}

// The terms of a document's three fields, each apart from the next; returns how many bytes of
// `text` were indexed.
std::size_t IndexFields(Xapian::TermGenerator& generator, Xapian::Document& document,
                        const IndexSource& source, const std::string& text) {
    generator.set_document(document);
    generator.index_text(source.name);
    generator.increase_termpos(schema::kFieldGap);
    generator.index_text(source.description);
    generator.increase_termpos(schema::kFieldGap);
    const std::size_t indexed = IndexText(generator, document, text);
    // The generator holds the document until it gets another: let go now, as the document
    // goes to the thread that writes it.
    generator.set_document(Xapian::Document());
    return indexed;
}

// The document of a file read. A text with more distinct terms than a document may have is
// kept as far as it was indexed, and counts as cut off.
Xapian::Document MakeDocument(Xapian::TermGenerator& generator, const IndexSource& source,
                              const FileState& state, ExtractedText& text) {
    Xapian::Document document;
    const std::size_t indexed = IndexFields(generator, document, source, text.text);
    if (indexed < text.text.size()) {
        text.text.resize(indexed);
        text.status = ExtractStatus::Truncated;
        text.reason = "indexed up to " + std::to_string(kMaxTermsPerDocument) + " distinct words";
    }
    document.add_boolean_term(schema::UniqueTerm(source.key));
    document.add_value(schema::kKey, source.key);
    document.add_value(schema::kSize, std::to_string(state.size));
    document.add_value(schema::kModified, std::to_string(state.modified));
    document.add_value(schema::kStatus, ExtractStatusName(text.status));
    document.add_value(schema::kReason, text.reason);
    document.add_value(schema::kName, source.name);
    document.add_value(schema::kDescription, source.description);
    document.add_value(schema::kTextBytes, std::to_string(text.text.size()));
    if (source.archive)
        document.add_value(schema::kArchive, "1");
    if (text.text.size() > schema::kHeadFrom)
        document.add_value(schema::kHead, schema::TextHead(text.text));
    document.set_data(text.text);
    return document;
}

ExtractedText Unreadable(std::string reason) {
    ExtractedText failed;
    failed.status = ExtractStatus::Unreadable;
    failed.reason = std::move(reason);
    return failed;
}

// The text of the job's file, checked against the library as it is opened.
ExtractedText ReadText(const Job& job, const ExtractLimits& limits, TempDirectory& temp) {
    try {
        return ReadSourceText(*job.source, *job.realLibrary, limits, temp);
    } catch (const FileError& error) {
        return Unreadable(FileErrorReason(error));
    } catch (const std::bad_alloc&) {
        return Unreadable("out of memory");
    }
}

// A decimal value as the index stores it; 0 for anything else.
std::uint64_t Decimal(const std::string& value) {
    std::uint64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

// Calls the progress function at most every 50 ms, and always for the last file.
class ProgressThrottle {
public:
    explicit ProgressThrottle(const IndexProgressFn& fn) : m_fn(fn) {}
    void Report(const IndexProgress& progress) {
        if (!m_fn)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (progress.done < progress.total && m_shown &&
            now - m_last < std::chrono::milliseconds(50))
            return;
        m_shown = true;
        m_last = now;
        m_fn(progress);
    }

private:
    const IndexProgressFn& m_fn;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_last;
};

// The transaction of the batch under way: dropped unless committed. Its documents' memory,
// taken from the budget, is Xapian's until the batch is committed, and is given back then.
class Batch {
public:
    explicit Batch(Xapian::WritableDatabase& db, MemoryBudget* budget = nullptr,
                   std::size_t maxDocuments = 0)
        : m_db(db), m_budget(budget), m_maxDocuments(maxDocuments) {}
    ~Batch() {
        if (m_open) {
            try {
                m_db.cancel_transaction();
            } catch (const Xapian::Error&) {
            }
        }
        GiveBack();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void Begin() {
        if (!m_open) {
            m_db.begin_transaction();
            m_open = true;
        }
    }
    void Commit() {
        if (m_open) {
            m_open = false;
            m_documents = 0;
            m_db.commit_transaction();
        }
        GiveBack();
    }
    // Adds or replaces a document whose memory, `cost`, the batch now holds; commits after
    // the most documents a batch may have.
    void Write(Xapian::docid existing, const Xapian::Document& document, std::uint64_t cost) {
        Begin();
        m_cost += cost;
        if (existing != 0)
            m_db.replace_document(existing, document);
        else
            m_db.add_document(document);
        if (++m_documents >= m_maxDocuments)
            Commit();
    }
    // Commits to give memory back, when the batch holds any; whether it did.
    bool CommitToFree() {
        if (m_cost == 0)
            return false;
        Commit();
        return true;
    }

private:
    void GiveBack() {
        if (m_budget)
            m_budget->Give(m_cost);
#ifdef __GLIBC__
        // The memory went back to the allocator of each thread that took it, where it would
        // stay, each thread's as much as it ever held: hand it back to the system, so that
        // the budget bounds what the process holds, not only what it uses.
        if (m_cost >= kTrimAfterBytes)
            malloc_trim(0);
#endif
        m_cost = 0;
    }

    Xapian::WritableDatabase& m_db;
    MemoryBudget* m_budget;
    const std::size_t m_maxDocuments;
    bool m_open = false;
    std::size_t m_documents = 0;
    std::uint64_t m_cost = 0;
};

// Reads the files of the jobs and writes their documents, on the calling thread and helper
// threads alike (RunInParts), so that a build goes on with as many threads as the system
// gives, the calling one alone if need be. Each takes the next job, reads its file, makes its
// document and writes it into the batch under way; writing is one thread at a time. Memory is
// held to the budget: a thread takes its document's share before it indexes the text, and the
// share goes back when the batch that holds the document is committed, which a thread waiting
// for memory does itself.
class ReadingParts {
public:
    ReadingParts(Xapian::WritableDatabase& db, const std::vector<Job>& jobs,
                 const IndexOptions& options, const std::atomic<bool>* cancel,
                 const IndexProgressFn& progress, IndexSummary& summary)
        : m_jobs(jobs),
          m_limits(options.limits),
          m_cancel(cancel),
          m_budget(options.memoryBytes),
          m_batch(db, &m_budget, std::max<std::size_t>(1, options.batchDocuments)),
          m_throttle(progress),
          m_summary(summary) {
        if (!m_limits.cancel)
            m_limits.cancel = cancel;
        m_shown.total = jobs.size();
    }

    // Reads every job on `threads` threads; returns when all are written (and committed but
    // for the last batch), or the build was cancelled. Rethrows what a thread threw.
    void Run(unsigned threads) {
        RunInParts(threads, [this](unsigned) {
            try {
                Part();
            } catch (...) {
                m_failed = true;
                throw;
            }
        });
    }
    bool Cancelled() const { return m_cancel && m_cancel->load(); }
    void Commit() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_batch.Commit();
    }

private:
    bool Stopped() const { return m_failed || Cancelled(); }

    void Part() {
        TempDirectory temp;  // this thread's own, removed when it ends
        Xapian::TermGenerator generator = schema::MakeTermGenerator();
        for (;;) {
            const std::size_t i = m_next.fetch_add(1);
            if (i >= m_jobs.size() || Stopped())
                return;
            const Job& job = m_jobs[i];
            ExtractedText text = ReadText(job, m_limits, temp);
            if (text.status == ExtractStatus::Cancelled)
                return;
            const std::uint64_t share = MostCost(text.text.size());
            if (!m_budget.Take(
                    share, [this] { return CommitToFree(); }, [this] { return Stopped(); }))
                return;
            Xapian::Document document;
            try {
                document = MakeDocument(generator, *job.source, job.state, text);
            } catch (const std::exception& e) {
                ExtractedText failed;
                failed.status = ExtractStatus::Unreadable;
                failed.reason = e.what();
                text = failed;
                document = MakeDocument(generator, *job.source, job.state, text);
            }
            const std::size_t textBytes = text.text.size();
            text = ExtractedText();  // the document holds its own copy
            const std::uint64_t cost = Cost(document, textBytes);
            if (cost < share)
                m_budget.Give(share - cost);
            else
                m_budget.TakeNow(cost - share);
            Write(job, document, textBytes, cost);
        }
    }

    void Write(const Job& job, const Xapian::Document& document, std::size_t textBytes,
               std::uint64_t cost) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (Stopped()) {
            m_budget.Give(cost);
            return;
        }
        m_batch.Write(job.existing, document, cost);
        ++m_summary.read;
        ++m_shown.done;
        m_shown.textBytes += textBytes;
        m_shown.current = job.source->key;
        m_throttle.Report(m_shown);
    }

    bool CommitToFree() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return !Stopped() && m_batch.CommitToFree();
    }

    const std::vector<Job>& m_jobs;
    ExtractLimits m_limits;
    const std::atomic<bool>* const m_cancel;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_failed{false};
    MemoryBudget m_budget;
    std::mutex m_mutex;  // the database, the batch, the summary and the progress
    Batch m_batch;
    ProgressThrottle m_throttle;
    IndexProgress m_shown;
    IndexSummary& m_summary;
};

// The index at `indexPath` opened for writing, made when there is none. Only our own index is
// written: a glass database without our format key that holds documents belongs to another
// program, and is refused rather than overwritten; ours in another format is rebuilt.
Xapian::WritableDatabase OpenForWriting(const std::string& indexPath) {
    if (InspectIndexPlace(indexPath) == IndexPlace::Missing) {
        MakeIndexDirectory(indexPath);
        InspectIndexPlace(indexPath);  // what was made, or what another made there meanwhile
    }
    try {
        Xapian::WritableDatabase db(indexPath,
                                    Xapian::DB_CREATE_OR_OPEN | Xapian::DB_BACKEND_GLASS);
        const std::string format = db.get_metadata(schema::kFormatKey);
        if (format.empty() && db.get_doccount() > 0) {
            throw IndexError(IndexError::Kind::Foreign, indexPath,
                             std::to_string(db.get_doccount()));
        }
        if (!format.empty() && format != schema::kFormat) {
            db.close();
            db = Xapian::WritableDatabase(
                indexPath, Xapian::DB_CREATE_OR_OVERWRITE | Xapian::DB_BACKEND_GLASS);
        }
        return db;
    } catch (const Xapian::DatabaseLockError&) {
        throw WriteRefusal(indexPath);
    } catch (const Xapian::Error& e) {
        // A directory or file this user may not write makes some opens fail as such.
        const IndexError refusal = WriteRefusal(indexPath);
        if (refusal.GetKind() != IndexError::Kind::Locked)
            throw refusal;
        throw IndexError(IndexError::Kind::Damaged, indexPath, e.get_msg());
    }
}

// What a failure of Xapian while the build reads and writes the index means.
IndexError BuildFailure(const std::string& indexPath, const Xapian::Error& e) {
    if (std::string(e.get_type()) == "DatabaseCorruptError")
        return IndexError(IndexError::Kind::Damaged, indexPath, e.get_msg());
    return IndexError(IndexError::Kind::WriteFailed, indexPath, e.get_msg());
}

void Summarize(const Xapian::Database& db, IndexSummary& summary) {
    summary.documents = db.get_doccount();
    for (auto it = db.valuestream_begin(schema::kArchive);
         it != db.valuestream_end(schema::kArchive); ++it)
        ++summary.archives;
    for (auto it = db.valuestream_begin(schema::kTextBytes);
         it != db.valuestream_end(schema::kTextBytes); ++it) {
        summary.textBytes += Decimal(*it);
    }
    const std::string ok = ExtractStatusName(ExtractStatus::Ok);
    for (auto it = db.valuestream_begin(schema::kStatus); it != db.valuestream_end(schema::kStatus);
         ++it) {
        if (*it == ok)
            continue;
        ++summary.failures[*it];
        const Xapian::Document document = db.get_document(it.get_docid());
        summary.failed.push_back(
            {document.get_value(schema::kKey), *it, document.get_value(schema::kReason)});
    }
    std::sort(summary.failed.begin(), summary.failed.end(),
              [](const IndexFailure& a, const IndexFailure& b) { return a.key < b.key; });
}

}  // namespace

IndexSummary BuildContentIndex(const std::string& indexPath,
                               const std::vector<IndexSource>& sources, const IndexOptions& options,
                               const IndexProgressFn& progress, const std::atomic<bool>* cancel) {
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    IndexSummary summary;
    Xapian::WritableDatabase db = OpenForWriting(indexPath);
    try {
        // What to read, renew, keep and drop.
        std::vector<Job> jobs;
        std::vector<std::pair<const IndexSource*, Xapian::docid>> refresh;
        std::unordered_set<Xapian::docid> kept;
        std::optional<std::string> library;     // the one the sources name, and its real path
        std::deque<std::string> realLibraries;  // every one met; jobs point at them
        for (const IndexSource& source : sources) {
            const std::optional<FileState> state = RegularFileState(source.nativePath);
            if (!state) {
                ++summary.absent;
                continue;
            }
            if (library != source.library) {
                library = source.library;
                realLibraries.push_back(RealLibraryPath(source.library));
            }
            const std::string& realLibrary = realLibraries.back();
            if (!LiesInLibrary(realLibrary, source.nativePath)) {
                ++summary.outside;
                continue;
            }
            const std::string term = schema::UniqueTerm(source.key);
            Xapian::docid existing = 0;
            Xapian::PostingIterator posting = db.postlist_begin(term);
            if (posting != db.postlist_end(term))
                existing = *posting;
            if (existing != 0) {
                const Xapian::Document document = db.get_document(existing);
                const bool same =
                    document.get_value(schema::kKey) == source.key &&
                    Decimal(document.get_value(schema::kSize)) == state->size &&
                    document.get_value(schema::kModified) == std::to_string(state->modified) &&
                    !WorthRetrying(document.get_value(schema::kStatus));
                if (same) {
                    kept.insert(existing);
                    if (document.get_value(schema::kName) != source.name ||
                        document.get_value(schema::kDescription) != source.description) {
                        refresh.emplace_back(&source, existing);
                    } else {
                        ++summary.unchanged;
                    }
                    continue;
                }
                kept.insert(existing);
            }
            jobs.push_back({&source, &realLibrary, *state, existing});
        }

        // Documents of files gone from the catalog or the disk go first, in one transaction.
        {
            Batch batch(db);
            for (auto it = db.allterms_begin("Q"); it != db.allterms_end("Q"); ++it) {
                for (auto p = db.postlist_begin(*it); p != db.postlist_end(*it); ++p) {
                    if (kept.count(*p) == 0) {
                        batch.Begin();
                        db.delete_document(*p);
                        ++summary.removed;
                    }
                }
            }
            db.set_metadata(schema::kFormatKey, schema::kFormat);
            batch.Begin();
            batch.Commit();
        }

        // Renewed fields: the text is the one the index holds.
        {
            MemoryBudget budget(options.memoryBytes);
            Batch batch(db, &budget, std::max<std::size_t>(1, options.batchDocuments));
            Xapian::TermGenerator generator = schema::MakeTermGenerator();
            for (const auto& [source, docid] : refresh) {
                if (cancelled())
                    break;
                Xapian::Document document = db.get_document(docid);
                const std::string text = document.get_data();
                document.clear_terms();
                document.add_boolean_term(schema::UniqueTerm(source->key));
                document.add_value(schema::kName, source->name);
                document.add_value(schema::kDescription, source->description);
                IndexFields(generator, document, *source, text);
                const std::uint64_t cost = Cost(document, text.size());
                if (!budget.Take(
                        cost, [&batch] { return batch.CommitToFree(); }, cancelled))
                    break;
                batch.Write(docid, document, cost);
                ++summary.refreshed;
            }
            if (!cancelled())
                batch.Commit();
        }

        summary.cancelled = cancelled();
        if (!jobs.empty() && !summary.cancelled) {
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const std::size_t threads = std::min<std::size_t>(
                {options.threads ? options.threads : cores, jobs.size(), kMostThreads});
            ReadingParts reading(db, jobs, options, cancel, progress, summary);
            reading.Run(static_cast<unsigned>(threads));
            summary.cancelled = reading.Cancelled();
            if (!summary.cancelled)
                reading.Commit();
        }
    } catch (const Xapian::Error& e) {
        throw BuildFailure(indexPath, e);
    }
    try {
        db.commit();
        Summarize(db, summary);
    } catch (const Xapian::Error& e) {
        throw BuildFailure(indexPath, e);
    }
    return summary;
}

}  // namespace nemra
