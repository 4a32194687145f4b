#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

// Finds a word in text that has not been folded, as if it had been: a position p matches when
// SearchFoldCp1251(text[p + j]) == word[j] for every j. So searching raw text for a folded
// word gives exactly what searching the folded text would, without building the folded copy.
// A word byte that no byte folds to (a capital letter, ё) never matches.
class FoldedWordFinder {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    explicit FoldedWordFinder(std::string_view word);

    // The first match starting at or after `from`, or npos. The empty word matches at every
    // position up to and including `size`.
    std::size_t Find(const char* data, std::size_t size, std::size_t from) const;

    std::size_t WordSize() const { return m_word.size(); }
    // False when the word can match no text at all.
    bool CanMatch() const { return m_possible; }

private:
    bool MatchesAt(const unsigned char* text) const;

    std::string m_word;
    const unsigned char* m_fold;  // the folding of every byte, looked up once per finder
    // Two positions of the word whose raw bytes filter the starts, and the raw bytes that fold
    // to the word's byte there (the same twice when only one does): the first and the last
    // position whose byte at most two bytes fold to. е is the one such byte of four (Е, е,
    // Ё, ё); a word of nothing else is found without the filter.
    std::size_t m_firstAt = 0;
    std::size_t m_lastAt = 0;
    unsigned char m_first[2] = {0, 0};
    unsigned char m_last[2] = {0, 0};
    bool m_filtered = false;
    bool m_possible = true;
};

}  // namespace nemra
