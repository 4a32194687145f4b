#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "index/ExtractText.h"
#include "index/IndexError.h"
#include "list/SearchQuery.h"

namespace nemra {

// A short piece of a document's text around its best match, for one line of a list: plain
// UTF-8 text on one line (runs of white space are one blank), with the matched words given as
// byte ranges [first, second) of `text`. Nothing in `text` is markup.
struct TextSnippet {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> emphasis;
};

class TextSearch;
class StoredTexts;

// The content index of a catalog opened for reading (it may lie on a read-only disc). It and
// its searches are used by one thread at a time; they run threads of their own inside.
class ContentIndex {
public:
    // The index at `indexPath`; null when there is none there (`error` empty) or when it
    // may not or cannot be read, or is of another format than the one built now (`error` says
    // why). Only a glass database is opened, never through a stub file or another backend
    // (InspectIndexPlace); an index that is damaged in any way costs content search alone.
    static std::unique_ptr<ContentIndex> Open(const std::string& indexPath,
                                              std::optional<IndexError>& error);
    ~ContentIndex();
    ContentIndex(const ContentIndex&) = delete;
    ContentIndex& operator=(const ContentIndex&) = delete;

    // The documents in the index: the M of "Найдено N из M".
    std::size_t DocumentCount() const;

    // The documents that match `query` (parsed as for the catalog search), best first. Throws
    // IndexError when the index cannot be read or the query asks too much (MakeTextQuery).
    TextSearch Search(const SearchQuery& query) const;

    // How many threads a search and a batch of snippets may use at once (at least one; by
    // default one per core, at most 8). The answers are the same for any number.
    void SetThreads(unsigned threads);

    // The documents' texts as the index holds them, for reading on any thread.
    StoredTexts Texts() const;

    struct Impl;

private:
    explicit ContentIndex(std::shared_ptr<Impl> impl);
    TextSearch Run(const SearchQuery& query) const;
    std::shared_ptr<Impl> m_impl;
};

// The answer of one search, in relevance order. It keeps the index open as long as it lives,
// so that snippets can be made when they are needed.
class TextSearch {
public:
    TextSearch(TextSearch&&) noexcept;
    TextSearch& operator=(TextSearch&&) noexcept;
    ~TextSearch();

    std::size_t Size() const;
    // The key (IndexSource::key) of the i-th match.
    const std::string& Key(std::size_t i) const;
    // About `length` bytes of the i-th match's text around its best match; the beginning of
    // its text when the query has no word to look for; its description when it has no text;
    // nothing when the index cannot be read any more.
    TextSnippet Snippet(std::size_t i, std::size_t length = 240) const;
    // The snippets of the matches `hits` (places in this search), made at once on the index's
    // threads: the same as Snippet(hits[k], length) for each k.
    std::vector<TextSnippet> Snippets(const std::vector<std::size_t>& hits,
                                      std::size_t length = 240) const;
    // A number that stays with the i-th match's document while the index is not rebuilt
    // (for IndexKeyMap's memory of the files it found): below the number of documents plus
    // one, whatever their ids.
    std::size_t DocumentNumber(std::size_t i) const;

private:
    friend class ContentIndex;
    struct State;
    explicit TextSearch(std::unique_ptr<State> state);
    TextSnippet Make(std::size_t i, std::size_t length) const;
    std::unique_ptr<State> m_state;
};

// The texts an index holds. Unlike the index itself, it may be used on any thread, and by
// several at once: each reading takes a database handle that no other thread is using. It
// keeps the index open as long as it lives.
class StoredTexts {
public:
    // The text, status and reason the index holds for the document whose key is `key`;
    // nothing when it holds no such document or cannot be read.
    std::optional<ExtractedText> Find(const std::string& key) const;
    // The same with only the text's beginning (index_schema::TextHead), for a text so long
    // that the index keeps its beginning apart; nothing for another text, or from an index
    // built before it did so: Find reads those whole.
    std::optional<ExtractedText> FindHead(const std::string& key) const;

private:
    friend class ContentIndex;
    std::optional<ExtractedText> Read(const std::string& key, bool head) const;
    explicit StoredTexts(std::shared_ptr<ContentIndex::Impl> impl) : m_impl(std::move(impl)) {}
    std::shared_ptr<ContentIndex::Impl> m_impl;
};

// The snippet text Xapian marks up (HTML-escaped, matches between `start` and `end`) as plain
// text with ranges; white space runs become one blank.
TextSnippet PlainSnippet(const std::string& marked, char start, char end);

}  // namespace nemra
