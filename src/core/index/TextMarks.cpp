#include "index/TextMarks.h"

#include <algorithm>
#include <unordered_map>

#include <xapian.h>

#include "index/IndexError.h"
#include "index/IndexSchema.h"
#include "index/StemCache.h"
#include "index/TextQuery.h"
#include "index/TextWords.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {
namespace {

// How many words or finds pass between two looks at the cancel flag.
constexpr std::size_t kCancelEvery = 4096;

bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

// The marks sorted, with those that overlap or touch made one.
std::vector<TextMark> Joined(std::vector<TextMark> marks) {
    std::sort(marks.begin(), marks.end(), [](const TextMark& a, const TextMark& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
    });
    std::vector<TextMark> joined;
    joined.reserve(marks.size());
    for (const TextMark& mark : marks) {
        if (mark.end <= mark.begin)
            continue;
        if (!joined.empty() && mark.begin <= joined.back().end)
            joined.back().end = std::max(joined.back().end, mark.end);
        else
            joined.push_back(mark);
    }
    return joined;
}

}  // namespace

std::vector<TextMark> ContentMarks(std::string_view utf8,
                                   const std::vector<std::vector<std::string>>& phrases,
                                   const std::atomic<bool>* cancel) {
    // Each term of the query by a number, so that each word is stemmed and looked up once.
    std::unordered_map<std::string, int> termNumbers;
    std::vector<std::vector<int>> sequences;
    for (const std::vector<std::string>& phrase : phrases) {
        if (phrase.empty())
            continue;
        std::vector<int> sequence;
        for (const std::string& term : phrase)
            sequence.push_back(termNumbers.emplace(term, int(termNumbers.size())).first->second);
        sequences.push_back(std::move(sequence));
    }
    if (sequences.empty())
        return {};
    std::size_t longest = 0;
    for (const std::vector<int>& sequence : sequences)
        longest = std::max(longest, sequence.size());

    // The words last read, as many as the longest phrase has: the term number of each (-1
    // for a word of no term of the query) and its bytes, in a ring.
    struct Word {
        int term;
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Word> ring(longest);
    std::size_t read = 0;  // words read so far

    Xapian::Stem stem(new StemCache(index_schema::kStemLanguage));
    std::string term = "Z";
    std::vector<TextMark> marks;
    TextWords words(utf8);
    while (words.Next()) {
        if (read % kCancelEvery == 0 && Cancelled(cancel))
            return {};
        term.resize(1);
        term += stem(words.Word());
        const auto found = termNumbers.find(term);
        ring[read % longest] = {found == termNumbers.end() ? -1 : found->second, words.Begin(),
                                words.End()};
        ++read;
        if (found == termNumbers.end())
            continue;
        // Every phrase that ends with this word.
        for (const std::vector<int>& sequence : sequences) {
            const std::size_t n = sequence.size();
            if (n > read || sequence.back() != found->second)
                continue;
            bool all = true;
            for (std::size_t k = 0; k + 1 < n && all; ++k)
                all = ring[(read - n + k) % longest].term == sequence[k];
            if (all)
                marks.push_back({ring[(read - n) % longest].begin, words.End()});
        }
    }
    return Joined(std::move(marks));
}

std::vector<TextMark> CatalogMarks(std::string_view utf8, const SearchQuery& query,
                                   const std::atomic<bool>* cancel) {
    std::vector<std::string> needles;
    for (const std::size_t place : query.PositiveWords()) {
        // The query's words are folded already; in UTF-8 they are found in the folded text.
        std::string needle = Cp1251ToUtf8(query.postfix[place].text);
        if (!needle.empty())
            needles.push_back(std::move(needle));
    }
    if (needles.empty())
        return {};
    const std::string folded = ToSearchFoldedUtf8(utf8);
    const std::string_view text(folded);
    std::vector<TextMark> marks;
    std::size_t finds = 0;
    for (const std::string& needle : needles) {
        for (std::size_t at = text.find(needle); at != std::string_view::npos;
             at = text.find(needle, at + 1)) {
            if (++finds % kCancelEvery == 0 && Cancelled(cancel))
                return {};
            marks.push_back({at, at + needle.size()});
        }
    }
    return Joined(std::move(marks));
}

MarkQuery ContentMarkQuery(std::string_view searchText) {
    MarkQuery marks;
    marks.kind = MarkQuery::Kind::Content;
    try {
        marks.phrases = MakeTextQuery(SearchQuery::ForSearchText(searchText)).positivePhrases;
    } catch (const IndexError&) {
        // A query beyond the bounds found nothing, and marks nothing.
    }
    return marks;
}

MarkQuery CatalogMarkQuery(std::string_view searchText) {
    MarkQuery marks;
    marks.kind = MarkQuery::Kind::Catalog;
    marks.query = SearchQuery::ForSearchText(searchText);
    return marks;
}

std::vector<TextMark> MarksOf(std::string_view utf8, const MarkQuery& query,
                              const std::atomic<bool>* cancel) {
    switch (query.kind) {
        case MarkQuery::Kind::Content:
            return ContentMarks(utf8, query.phrases, cancel);
        case MarkQuery::Kind::Catalog:
            return CatalogMarks(utf8, query.query, cancel);
        case MarkQuery::Kind::None:
            break;
    }
    return {};
}

std::optional<std::size_t> StepMark(std::size_t current, std::size_t count, bool forward) {
    if (forward ? current + 1 >= count : current == 0 || current > count)
        return std::nullopt;
    return forward ? current + 1 : current - 1;
}

}  // namespace nemra
