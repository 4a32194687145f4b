#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/SearchQuery.h"

// Where a search's words lie in a document's text, for a front end to mark them and step from
// one to the next. A mark is a range of bytes of the UTF-8 text; the marks of a text come in
// text order, none overlapping or touching another (what would is one mark).
namespace nemra {

struct TextMark {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const TextMark& a, const TextMark& b) {
        return a.begin == b.begin && a.end == b.end;
    }
};

// The marks of a content search (TextQuery::positivePhrases): every word of the text whose
// term is one of a word's, in any of its forms, and every run of words whose terms are those
// of a phrase in order, from the first word's first byte to the last word's last. The words
// are read as the index reads them (TextWords) and stemmed as it stems them, so what is marked
// is what the index matched. Empty when `cancel` became true meanwhile.
std::vector<TextMark> ContentMarks(std::string_view utf8,
                                   const std::vector<std::vector<std::string>>& phrases,
                                   const std::atomic<bool>* cancel = nullptr);

// The marks of a catalog search: every place where a word or phrase of `query` that is not
// negated (SearchQuery::PositiveWords) stands in the text as the catalog search finds it in an
// entry's text, a part of a word, letter case ignored and ё read as е.
std::vector<TextMark> CatalogMarks(std::string_view utf8, const SearchQuery& query,
                                   const std::atomic<bool>* cancel = nullptr);

// What the marks of a text are made for: the last search, as the list shows its matches.
struct MarkQuery {
    enum class Kind { None, Content, Catalog };
    Kind kind = Kind::None;
    std::vector<std::vector<std::string>> phrases;  // of a content search (ContentMarks)
    SearchQuery query;                              // of a catalog search (CatalogMarks)
};
// The marks of a content search for the search text (code page 1251, as the search box gives
// it), and those of a catalog search; nothing is marked for a query that cannot be made.
MarkQuery ContentMarkQuery(std::string_view searchText);
MarkQuery CatalogMarkQuery(std::string_view searchText);
// The marks `query` makes in `utf8`.
std::vector<TextMark> MarksOf(std::string_view utf8, const MarkQuery& query,
                              const std::atomic<bool>* cancel = nullptr);

// Which mark F4 (`forward`) or Shift+F4 goes to from the mark `current` of `count`: the next or
// the one before; nothing past either end, where the reader stays (the next-match command
// does not wrap around either).
std::optional<std::size_t> StepMark(std::size_t current, std::size_t count, bool forward);

}  // namespace nemra
