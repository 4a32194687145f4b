#include "index/ContentIndex.h"

#include <sys/stat.h>

#include <cstring>

#include <xapian.h>

#include "index/IndexError.h"
#include "index/IndexSchema.h"
#include "index/TextQuery.h"

namespace nemra {

namespace schema = index_schema;

struct ContentIndex::Impl {
    Xapian::Database db;
    // The key of every document by its id, read once in one pass over the values: a search
    // that finds thousands of documents then reads none of them.
    std::vector<std::string> keys;

    void ReadKeys() {
        keys.assign(db.get_lastdocid() + std::size_t{1}, std::string());
        for (auto it = db.valuestream_begin(schema::kKey); it != db.valuestream_end(schema::kKey);
             ++it) {
            if (it.get_docid() < keys.size())
                keys[it.get_docid()] = *it;
        }
    }
};

struct TextSearch::State {
    std::shared_ptr<ContentIndex::Impl> index;
    std::vector<Xapian::docid> docids;
    Xapian::MSet emphasis;  // of a query of the positive terms: for the snippets only
    bool hasTerms = false;
};

namespace {

constexpr char kStart = '\x01';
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

std::unique_ptr<ContentIndex> ContentIndex::Open(const std::string& indexPath, std::string& error) {
    error.clear();
    struct stat st {};
    if (::stat(indexPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    try {
        auto impl = std::make_shared<Impl>();
        impl->db = Xapian::Database(indexPath, Xapian::DB_OPEN);
        impl->ReadKeys();
        return std::unique_ptr<ContentIndex>(new ContentIndex(std::move(impl)));
    } catch (const Xapian::Error& e) {
        error = indexPath + ": " + e.get_msg();
        return nullptr;
    }
}

std::size_t ContentIndex::DocumentCount() const {
    return m_impl->db.get_doccount();
}

TextSearch ContentIndex::Search(const SearchQuery& query) const {
    try {
        return Run(query);
    } catch (const Xapian::DatabaseModifiedError&) {
        // Rebuilt under us since it was opened: read the new state.
        try {
            m_impl->db.reopen();
            m_impl->ReadKeys();
            return Run(query);
        } catch (const Xapian::Error& e) {
            throw IndexError(e.get_msg());
        }
    } catch (const Xapian::Error& e) {
        throw IndexError(e.get_msg());
    }
}

TextSearch ContentIndex::Run(const SearchQuery& query) const {
    const TextQuery textQuery = MakeTextQuery(query);
    Xapian::Database& db = m_impl->db;
    Xapian::Enquire enquire(db);
    enquire.set_query(textQuery.query);
    enquire.set_docid_order(Xapian::Enquire::ASCENDING);
    const Xapian::doccount all = db.get_doccount();
    const Xapian::MSet matches = enquire.get_mset(0, all, all);

    auto state = std::make_unique<TextSearch::State>();
    state->index = m_impl;
    std::vector<std::string> keys;
    keys.reserve(matches.size());
    state->docids.reserve(matches.size());
    for (auto it = matches.begin(); it != matches.end(); ++it) {
        const Xapian::docid docid = *it;
        keys.push_back(docid < m_impl->keys.size() ? m_impl->keys[docid] : std::string());
        state->docids.push_back(docid);
    }
    if (!textQuery.positiveTerms.empty()) {
        Xapian::Enquire emphasis(db);
        emphasis.set_query(Xapian::Query(Xapian::Query::OP_OR, textQuery.positiveTerms.begin(),
                                         textQuery.positiveTerms.end()));
        state->emphasis = emphasis.get_mset(0, 0);
        state->hasTerms = true;
    }
    return TextSearch(std::move(state), std::move(keys));
}

TextSearch::TextSearch(std::unique_ptr<State> state, std::vector<std::string> keys)
    : m_state(std::move(state)), m_keys(std::move(keys)) {}
TextSearch::TextSearch(TextSearch&&) noexcept = default;
TextSearch& TextSearch::operator=(TextSearch&&) noexcept = default;
TextSearch::~TextSearch() = default;

TextSnippet TextSearch::Snippet(std::size_t i, std::size_t length) const {
    try {
        return Make(i, length);
    } catch (const Xapian::Error&) {
        return {};
    }
}

TextSnippet TextSearch::Make(std::size_t i, std::size_t length) const {
    const Xapian::Document document = m_state->index->db.get_document(m_state->docids.at(i));
    std::string text = document.get_data();
    if (text.empty())
        text = document.get_value(schema::kDescription);
    if (!m_state->hasTerms)
        return Beginning(text, length);
    const std::string marked = m_state->emphasis.snippet(
        text, length, Xapian::Stem(schema::kStemLanguage), Xapian::MSet::SNIPPET_EXHAUSTIVE,
        std::string(1, kStart), std::string(1, kEnd), "…");
    return PlainSnippet(marked, kStart, kEnd);
}

}  // namespace nemra
