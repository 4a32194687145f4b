#include "index/IndexBuilder.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <unordered_set>

#include <xapian.h>

#include "index/ArchiveText.h"
#include "index/IndexDirectory.h"
#include "index/IndexSchema.h"
#include "open/TempDirectory.h"

namespace nemra {
namespace {

namespace schema = index_schema;

struct FileState {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
};

// A file to read, and what reading it gave.
struct Job {
    const IndexSource* source = nullptr;
    FileState state;
    Xapian::docid existing = 0;  // its document now, 0 for none
};

struct Done {
    const Job* job = nullptr;
    Xapian::Document document;
    std::uint64_t textBytes = 0;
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

// Whether reading the file again could give another result although it did not change.
bool WorthRetrying(const std::string& status) {
    return status == ExtractStatusName(ExtractStatus::ConverterMissing) ||
           status == ExtractStatusName(ExtractStatus::TimedOut) ||
           status == ExtractStatusName(ExtractStatus::Unreadable) ||
           status == ExtractStatusName(ExtractStatus::Unsupported);
}

// The terms of a document's three fields, each apart from the next.
void IndexFields(Xapian::TermGenerator& generator, Xapian::Document& document,
                 const IndexSource& source, const std::string& text) {
    generator.set_document(document);
    generator.index_text(source.name);
    generator.increase_termpos(schema::kFieldGap);
    generator.index_text(source.description);
    generator.increase_termpos(schema::kFieldGap);
    generator.index_text(text);
    // The generator holds the document until it gets another: let go now, as the document
    // goes to another thread.
    generator.set_document(Xapian::Document());
}

Xapian::Document MakeDocument(Xapian::TermGenerator& generator, const IndexSource& source,
                              const FileState& state, const ExtractedText& text) {
    Xapian::Document document;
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
    IndexFields(generator, document, source, text.text);
    document.set_data(text.text);
    return document;
}

ExtractedText ReadText(const IndexSource& source, const ExtractLimits& limits,
                       TempDirectory& temp) {
    try {
        return source.archive ? ArchiveText(source.nativePath, limits, temp)
                              : ExtractText(source.nativePath, limits);
    } catch (const std::bad_alloc&) {
        ExtractedText failed;
        failed.status = ExtractStatus::Unreadable;
        failed.reason = "out of memory";
        return failed;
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

// The extraction threads: each takes the next job, reads its file and makes its document, and
// hands it over through a queue that holds a few documents at most, so that a slow writer
// holds back the readers rather than the memory filling up.
class ExtractionPool {
public:
    ExtractionPool(const std::vector<Job>& jobs, const ExtractLimits& limits, unsigned threads)
        : m_jobs(jobs), m_limits(limits), m_capacity(2 * std::size_t{threads} + 2) {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~ExtractionPool() {
        Stop();
        for (std::thread& t : m_threads)
            t.join();
    }
    ExtractionPool(const ExtractionPool&) = delete;
    ExtractionPool& operator=(const ExtractionPool&) = delete;

    // The next finished document; none when every job is done or the pool was stopped.
    std::optional<Done> Next() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock,
                     [this] { return !m_done.empty() || m_finished == m_jobs.size() || m_stop; });
        if (m_done.empty())
            return std::nullopt;
        Done done = std::move(m_done.front());
        m_done.pop_front();
        m_room.notify_one();
        return done;
    }

    void Stop() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_stopFlag = true;
        m_room.notify_all();
        m_ready.notify_all();
    }

private:
    void Work() {
        TempDirectory temp;  // this thread's own, removed when it ends
        Xapian::TermGenerator generator = schema::MakeTermGenerator();
        for (;;) {
            const std::size_t i = m_next.fetch_add(1);
            if (i >= m_jobs.size() || m_stopFlag.load())
                return;
            const Job& job = m_jobs[i];
            Done done;
            done.job = &job;
            try {
                const ExtractedText text = ReadText(*job.source, m_limits, temp);
                done.textBytes = text.text.size();
                done.document = MakeDocument(generator, *job.source, job.state, text);
            } catch (const std::exception& e) {
                ExtractedText failed;
                failed.status = ExtractStatus::Unreadable;
                failed.reason = e.what();
                done.textBytes = 0;
                done.document = MakeDocument(generator, *job.source, job.state, failed);
            }

            std::unique_lock<std::mutex> lock(m_mutex);
            m_room.wait(lock, [this] { return m_done.size() < m_capacity || m_stop; });
            if (m_stop)
                return;
            m_done.push_back(std::move(done));
            ++m_finished;
            m_ready.notify_one();
        }
    }

    const std::vector<Job>& m_jobs;
    const ExtractLimits m_limits;
    const std::size_t m_capacity;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopFlag{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;  // a document is there, or all are done
    std::condition_variable m_room;   // the queue has room
    std::deque<Done> m_done;
    std::size_t m_finished = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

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

// The transaction of the batch under way: dropped unless committed.
class Batch {
public:
    explicit Batch(Xapian::WritableDatabase& db) : m_db(db) {}
    ~Batch() {
        if (m_open) {
            try {
                m_db.cancel_transaction();
            } catch (const Xapian::Error&) {
            }
        }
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
            m_db.commit_transaction();
        }
    }
    bool Open() const { return m_open; }

private:
    Xapian::WritableDatabase& m_db;
    bool m_open = false;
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
        std::optional<std::string> library;  // the one the sources name, and its real path
        std::string realLibrary;
        for (const IndexSource& source : sources) {
            const std::optional<FileState> state = RegularFileState(source.nativePath);
            if (!state) {
                ++summary.absent;
                continue;
            }
            if (library != source.library) {
                library = source.library;
                realLibrary = RealLibraryPath(source.library);
            }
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
            jobs.push_back({&source, *state, existing});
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

        Batch batch(db);
        std::size_t inBatch = 0;
        std::uint64_t batchBytes = 0;
        const auto maybeCommit = [&] {
            if (inBatch >= options.batchDocuments || batchBytes >= options.batchTextBytes) {
                batch.Commit();
                inBatch = 0;
                batchBytes = 0;
            }
        };

        // Renewed fields: the text is the one the index holds.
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
            batch.Begin();
            db.replace_document(docid, document);
            ++summary.refreshed;
            ++inBatch;
            maybeCommit();
        }

        ProgressThrottle throttle(progress);
        IndexProgress shown;
        shown.total = jobs.size();
        if (!jobs.empty() && !cancelled()) {
            const unsigned threads = options.threads
                                         ? options.threads
                                         : std::max(1u, std::thread::hardware_concurrency());
            ExtractionPool pool(jobs, options.limits,
                                static_cast<unsigned>(std::min<std::size_t>(threads, jobs.size())));
            while (std::optional<Done> done = pool.Next()) {
                if (cancelled())
                    break;
                batch.Begin();
                if (done->job->existing != 0) {
                    db.replace_document(done->job->existing, done->document);
                } else {
                    db.add_document(done->document);
                }
                ++summary.read;
                ++inBatch;
                batchBytes += done->textBytes;
                maybeCommit();
                ++shown.done;
                shown.textBytes += done->textBytes;
                shown.current = done->job->source->key;
                throttle.Report(shown);
            }
            pool.Stop();
        }
        if (cancelled()) {
            summary.cancelled = true;
        } else {
            batch.Commit();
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
