#include "index/ContentIndex.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include <xapian.h>

#include "index/DocumentRange.h"
#include "index/IndexDirectory.h"
#include "index/IndexError.h"
#include "index/IndexSchema.h"
#include "index/StemCache.h"
#include "index/TextQuery.h"
#include "thread/WorkInParts.h"

namespace nemra {

namespace schema = index_schema;

// The key of every document the index holds, by document id, read in one pass over the
// values when a search first may find something: a search that finds thousands of documents
// then reads none of them, and one that can find nothing reads no key at all. Sized by the
// documents there are, never by the largest id: a damaged or crafted index may hold one
// document at id four billion.
struct KeyTable {
    std::vector<Xapian::docid> ids;  // ascending
    std::vector<std::string> keys;   // of ids[i]

    // The place of `docid` in `ids`, or ids.size() when it has no key.
    std::size_t Place(Xapian::docid docid) const {
        const auto it = std::lower_bound(ids.begin(), ids.end(), docid);
        return it != ids.end() && *it == docid ? static_cast<std::size_t>(it - ids.begin())
                                               : ids.size();
    }
};

struct ContentIndex::Impl {
    std::string path;
    Xapian::Database db;
    Xapian::Stem stem{new StemCache(schema::kStemLanguage)};  // for the snippets made with db
    // A search keeps the keys it was made with when the index is read anew; null until a
    // search needs them.
    std::shared_ptr<const KeyTable> keys;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);

    void ReadKeys() {
        auto read = std::make_shared<KeyTable>();
        // The value stream runs in ascending document order; a damaged one may not.
        for (auto it = db.valuestream_begin(schema::kKey); it != db.valuestream_end(schema::kKey);
             ++it) {
            if (!read->ids.empty() && it.get_docid() <= read->ids.back())
                throw IndexError(IndexError::Kind::Damaged, path, "document ids out of order");
            read->ids.push_back(it.get_docid());
            read->keys.push_back(*it);
        }
        keys = std::move(read);
    }
    const std::shared_ptr<const KeyTable>& Keys() {
        if (!keys)
            ReadKeys();
        return keys;
    }

    // Brings `handle` to the index's latest state. A handle reopened reads the files anew, so
    // the directory is looked at again first, as when it was opened.
    void Reopen(Xapian::Database& handle) const {
        RequireIndexDatabase(path);
        handle.reopen();
    }

    // Runs work(part, database, stemmer, current) for every part in [0, parts) at once: the
    // first on the calling thread with `db`, each other on a thread of its own with a handle and a
    // stemmer of its own, since no Xapian object may be used by two threads at a time.
    // `current` says whether the handle shows the revision `db` shows. Every part runs to its
    // end; then the first exception is rethrown.
    template <class Work>
    void InParallel(std::size_t parts, const Work& work) {
        const Xapian::rev revision = db.get_revision();
        RunInParts(static_cast<unsigned>(parts), [&](unsigned part) {
            if (part == 0) {
                work(0, db, stem, true);
                return;
            }
            std::unique_ptr<Reader> reader = Borrow();
            if (reader->db.get_revision() != revision)
                Reopen(reader->db);
            work(part, reader->db, reader->stem, reader->db.get_revision() == revision);
            GiveBack(std::move(reader));
        });
    }

    // Runs work(database) with a handle no other thread is using, brought to the index's
    // latest state. Safe on any thread.
    template <class Work>
    auto WithOwnHandle(const Work& work) {
        std::unique_ptr<Reader> reader = Borrow();
        Reopen(reader->db);
        auto result = work(reader->db);
        GiveBack(std::move(reader));
        return result;
    }

private:
    struct Reader {
        Xapian::Database db;
        Xapian::Stem stem{new StemCache(schema::kStemLanguage)};
    };
    std::unique_ptr<Reader> Borrow() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                std::unique_ptr<Reader> reader = std::move(spare.back());
                spare.pop_back();
                return reader;
            }
        }
        auto reader = std::make_unique<Reader>();
        reader->db = OpenIndexReader(path);
        return reader;
    }
    void GiveBack(std::unique_ptr<Reader> reader) {
        const std::lock_guard<std::mutex> lock(mutex);
        spare.push_back(std::move(reader));
    }

    std::mutex mutex;                            // of `spare`
    std::vector<std::unique_ptr<Reader>> spare;  // for the other threads
};

struct TextSearch::State {
    std::shared_ptr<ContentIndex::Impl> index;
    std::shared_ptr<const KeyTable> keys;
    std::vector<Xapian::docid> docids;
    std::vector<std::size_t> places;  // of docids[i] in `keys`
    Xapian::MSet emphasis;            // of a query of the positive terms: for the snippets only
    std::vector<std::string> positiveTerms;
    bool oneTerm = false;  // the positive terms are one term, perhaps repeated
};

namespace {

constexpr char kStart = '\x01';
// Fewer documents than this per thread are searched faster on one.
constexpr Xapian::doccount kDocumentsPerPart = 256;
constexpr char kEnd = '\x02';

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Up to `length` bytes of `text` from its start, cut at a blank where there is one, on one
// line.
TextSnippet Beginning(const std::string& text, std::size_t length) {
    std::string piece = text.substr(0, std::min(text.size(), length + 1));
    if (piece.size() > length) {
        const std::size_t blank = piece.find_last_of(" \n\t", length);
        piece.resize(blank == std::string::npos || blank == 0 ? length : blank);
        // Never end in the middle of a UTF-8 sequence.
        while (!piece.empty() && (static_cast<unsigned char>(piece.back()) & 0xC0) == 0x80)
            piece.pop_back();
        if (!piece.empty() && static_cast<unsigned char>(piece.back()) >= 0xC0)
            piece.pop_back();
        piece += "…";
    }
    return PlainSnippet(piece, kStart, kEnd);
}

// What the snippets weigh the words by: the positive terms' statistics in the index.
Xapian::MSet EmphasisOf(const Xapian::Database& db, const std::vector<std::string>& terms) {
    Xapian::Enquire enquire(db);
    enquire.set_query(Xapian::Query(Xapian::Query::OP_OR, terms.begin(), terms.end()));
    return enquire.get_mset(0, 0);
}

// The snippet of a document of `db`; `emphasis` is null when the query has no word to look
// for, `oneTerm` says it looks for one term alone.
TextSnippet MakeSnippet(const Xapian::Database& db, const Xapian::Stem& stem, Xapian::docid docid,
                        const Xapian::MSet* emphasis, bool oneTerm, std::size_t length) {
    const Xapian::Document document = db.get_document(docid);
    std::string text = document.get_data();
    if (text.empty())
        text = document.get_value(schema::kDescription);
    if (!emphasis)
        return Beginning(text, length);
    // Of one word every place is as good as another: the first will do, and reading on through
    // the whole text for a better one was most of a snippet's time. Of more words or a phrase
    // the window that holds the most of them is looked for.
    const unsigned flags = oneTerm ? 0u : unsigned{Xapian::MSet::SNIPPET_EXHAUSTIVE};
    const std::string marked = emphasis->snippet(text, length, stem, flags, std::string(1, kStart),
                                                 std::string(1, kEnd), "…");
    return PlainSnippet(marked, kStart, kEnd);
}

struct Hit {
    double weight;
    Xapian::docid docid;
};

// The exception being handled, as an IndexError about the index at `path`: a damaged index
// (Xapian's errors of any kind, a claim that exhausts memory) costs content search, never the
// program.
[[noreturn]] void RethrowAsIndexError(const std::string& path) {
    try {
        throw;
    } catch (const IndexError&) {
        throw;
    } catch (const Xapian::Error& e) {
        throw IndexError(IndexError::Kind::Damaged, path, e.get_msg());
    } catch (const std::bad_alloc&) {
        throw IndexError(IndexError::Kind::OutOfMemory, path);
    } catch (const std::exception& e) {
        throw IndexError(IndexError::Kind::Damaged, path, e.what());
    }
}

}  // namespace

TextSnippet PlainSnippet(const std::string& marked, char start, char end) {
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                     {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
    TextSnippet snippet;
    std::size_t open = std::string::npos;
    bool blank = false;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const char c = marked[i];
        if (c == start) {
            open = snippet.text.size() + (blank && !snippet.text.empty() ? 1 : 0);
            if (blank && !snippet.text.empty())
                snippet.text += ' ';
            blank = false;
            continue;
        }
        if (c == end) {
            if (open != std::string::npos && snippet.text.size() > open)
                snippet.emphasis.emplace_back(open, snippet.text.size());
            open = std::string::npos;
            continue;
        }
        if (IsSpace(c) || static_cast<unsigned char>(c) < 0x20) {
            blank = true;
            continue;
        }
        if (blank && !snippet.text.empty())
            snippet.text += ' ';
        blank = false;
        if (c == '&') {
            bool replaced = false;
            for (const auto& e : kEntities) {
                const std::size_t n = std::strlen(e.entity);
                if (marked.compare(i, n, e.entity) == 0) {
                    snippet.text += e.c;
                    i += n - 1;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        snippet.text += c;
    }
    return snippet;
}

ContentIndex::ContentIndex(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ContentIndex::~ContentIndex() = default;

std::unique_ptr<ContentIndex> ContentIndex::Open(const std::string& indexPath,
                                                 std::optional<IndexError>& error) {
    error.reset();
    try {
        if (InspectIndexPlace(indexPath) == IndexPlace::Missing)
            return nullptr;
        auto impl = std::make_shared<Impl>();
        impl->path = indexPath;
        impl->db = OpenIndexReader(indexPath);
        // Terms made by other rules would find some words and miss others without a sign.
        if (impl->db.get_metadata(schema::kFormatKey) != schema::kFormat)
            throw IndexError(IndexError::Kind::OtherFormat, indexPath);
        return std::unique_ptr<ContentIndex>(new ContentIndex(std::move(impl)));
    } catch (...) {
        try {
            RethrowAsIndexError(indexPath);
        } catch (const IndexError& e) {
            error = e;
        }
        return nullptr;
    }
}

std::size_t ContentIndex::DocumentCount() const {
    return m_impl->db.get_doccount();
}

void ContentIndex::SetThreads(unsigned threads) {
    m_impl->threads = std::max(threads, 1u);
}

StoredTexts ContentIndex::Texts() const {
    return StoredTexts(m_impl);
}

std::optional<ExtractedText> StoredTexts::Find(const std::string& key) const {
    return Read(key, false);
}

std::optional<ExtractedText> StoredTexts::FindHead(const std::string& key) const {
    return Read(key, true);
}

std::optional<ExtractedText> StoredTexts::Read(const std::string& key, bool head) const {
    try {
        return m_impl->WithOwnHandle([&](Xapian::Database& db) -> std::optional<ExtractedText> {
            const std::string term = schema::UniqueTerm(key);
            for (auto it = db.postlist_begin(term); it != db.postlist_end(term); ++it) {
                const Xapian::Document document = db.get_document(*it);
                // A long key's term is its fingerprint: the value says whose it is.
                if (document.get_value(schema::kKey) != key)
                    continue;
                ExtractedText stored;
                stored.text = head ? document.get_value(schema::kHead) : document.get_data();
                if (head && stored.text.empty())
                    return std::nullopt;
                stored.status = ExtractStatusNamed(document.get_value(schema::kStatus));
                stored.reason = document.get_value(schema::kReason);
                return stored;
            }
            return std::nullopt;
        });
    } catch (const std::exception&) {  // Xapian's errors, IndexError, a text too large
        return std::nullopt;
    }
}

TextSearch ContentIndex::Search(const SearchQuery& query) const {
    try {
        try {
            return Run(query);
        } catch (const Xapian::DatabaseModifiedError&) {
            // Rebuilt under us since it was opened: read the new state.
            m_impl->Reopen(m_impl->db);
            m_impl->keys.reset();
            return Run(query);
        }
    } catch (...) {
        RethrowAsIndexError(m_impl->path);
    }
}

TextSearch ContentIndex::Run(const SearchQuery& query) const {
    Impl& impl = *m_impl;
    const TextQuery textQuery = MakeTextQuery(query);
    // Most of a search's time goes to checking the documents one by one (the positions of a
    // phrase above all), so the index is cut into ranges of document ids searched at once.
    // The weights of a document do not depend on the range it is searched in, so the merged
    // answers are those of one search over the whole.
    const Xapian::docid last = impl.db.get_lastdocid();
    // A query that can match nothing (a word the index does not hold) is told from the terms'
    // statistics alone: it is answered without the documents' keys, a search or a snippet's
    // statistics.
    auto state = std::make_unique<TextSearch::State>();
    state->index = m_impl;
    {
        Xapian::Enquire estimate(impl.db);
        estimate.set_query(textQuery.query);
        if (estimate.get_mset(0, 0).get_matches_upper_bound() == 0)
            return TextSearch(std::move(state));
    }
    const std::shared_ptr<const KeyTable> keys = impl.Keys();
    const std::size_t parts =
        std::clamp<std::size_t>(impl.db.get_doccount() / kDocumentsPerPart, 1, impl.threads);
    std::vector<std::vector<Hit>> found(parts);
    impl.InParallel(parts, [&](std::size_t part, Xapian::Database& db, const Xapian::Stem&,
                               bool current) {
        if (!current)
            throw Xapian::DatabaseModifiedError("The index changed during the search");
        // Each thread makes a query of its own: Xapian's objects share their parts unguarded.
        Xapian::Query q = part == 0 ? textQuery.query : MakeTextQuery(query).query;
        if (parts > 1) {
            const auto bound = [&](std::size_t p) {
                return static_cast<Xapian::docid>(std::uint64_t{last} * p / parts);
            };
            q = Xapian::Query(
                Xapian::Query::OP_FILTER, q,
                Xapian::Query((new DocumentRange(bound(part) + 1, bound(part + 1)))->release()));
        }
        Xapian::Enquire enquire(db);
        enquire.set_query(q);
        enquire.set_docid_order(Xapian::Enquire::ASCENDING);
        // Every document that can match, but no more than there are: the count a damaged
        // index claims is not trusted.
        const auto all = static_cast<Xapian::doccount>(
            std::min<std::size_t>(db.get_doccount(), keys->ids.size()));
        const Xapian::MSet matches = enquire.get_mset(0, all, all);
        found[part].reserve(matches.size());
        for (auto it = matches.begin(); it != matches.end(); ++it)
            found[part].push_back({it.get_weight(), *it});
    });
    std::vector<Hit> hits = std::move(found[0]);
    for (std::size_t part = 1; part < parts; ++part)
        hits.insert(hits.end(), found[part].begin(), found[part].end());
    if (parts > 1) {
        // Xapian's own order: the best first, and of equal weights the lower id.
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.docid < b.docid;
        });
    }

    state->keys = keys;
    state->docids.reserve(hits.size());
    state->places.reserve(hits.size());
    for (const Hit& hit : hits) {
        state->docids.push_back(hit.docid);
        state->places.push_back(keys->Place(hit.docid));
    }
    if (!textQuery.positiveTerms.empty()) {
        state->emphasis = EmphasisOf(impl.db, textQuery.positiveTerms);
        state->positiveTerms = textQuery.positiveTerms;
        state->oneTerm = std::all_of(
            textQuery.positiveTerms.begin(), textQuery.positiveTerms.end(),
            [&](const std::string& term) { return term == textQuery.positiveTerms.front(); });
    }
    return TextSearch(std::move(state));
}

TextSearch::TextSearch(std::unique_ptr<State> state) : m_state(std::move(state)) {}
TextSearch::TextSearch(TextSearch&&) noexcept = default;
TextSearch& TextSearch::operator=(TextSearch&&) noexcept = default;
TextSearch::~TextSearch() = default;

std::size_t TextSearch::Size() const {
    return m_state ? m_state->docids.size() : 0;
}

const std::string& TextSearch::Key(std::size_t i) const {
    static const std::string kNone;
    const std::size_t place = m_state->places.at(i);
    return place < m_state->keys->keys.size() ? m_state->keys->keys[place] : kNone;
}

std::size_t TextSearch::DocumentNumber(std::size_t i) const {
    return m_state->places.at(i);
}

TextSnippet TextSearch::Snippet(std::size_t i, std::size_t length) const {
    try {
        return Make(i, length);
    } catch (const std::exception&) {  // Xapian's errors, or a text too large for memory
        return {};
    }
}

TextSnippet TextSearch::Make(std::size_t i, std::size_t length) const {
    return MakeSnippet(m_state->index->db, m_state->index->stem, m_state->docids.at(i),
                       m_state->positiveTerms.empty() ? nullptr : &m_state->emphasis,
                       m_state->oneTerm, length);
}

std::vector<TextSnippet> TextSearch::Snippets(const std::vector<std::size_t>& hits,
                                              std::size_t length) const {
    std::vector<TextSnippet> snippets(hits.size());
    std::vector<char> made(hits.size(), 0);
    ContentIndex::Impl& impl = *m_state->index;
    // A snippet reads its document's whole text, and texts differ in length many times over:
    // each thread takes the next hit not taken until none is left. The calling thread makes
    // its snippets as Snippet does; a thread whose handle shows another revision of the index
    // takes none.
    const std::size_t parts = std::min<std::size_t>(impl.threads, hits.size());
    if (parts > 1) {
        std::atomic<std::size_t> next{0};
        try {
            impl.InParallel(parts, [&](std::size_t part, Xapian::Database& db,
                                       const Xapian::Stem& stem, bool current) {
                if (!current)
                    return;
                const std::vector<std::string>& terms = m_state->positiveTerms;
                const Xapian::MSet emphasis =
                    part == 0 || terms.empty() ? Xapian::MSet() : EmphasisOf(db, terms);
                for (std::size_t k = next++; k < hits.size(); k = next++) {
                    if (part == 0) {
                        snippets[k] = Snippet(hits[k], length);
                    } else {
                        try {
                            snippets[k] = MakeSnippet(db, stem, m_state->docids.at(hits[k]),
                                                      terms.empty() ? nullptr : &emphasis,
                                                      m_state->oneTerm, length);
                        } catch (const std::exception&) {
                            // nothing, as Snippet gives
                        }
                    }
                    made[k] = 1;
                }
            });
        } catch (const std::exception&) {
            // what is not made is made below
        }
    }
    for (std::size_t k = 0; k < hits.size(); ++k) {
        if (!made[k])
            snippets[k] = Snippet(hits[k], length);
    }
    return snippets;
}

}  // namespace nemra
