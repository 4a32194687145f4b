#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

// Finds a word in text that has not been lower-cased, as if it had been: a position p
// matches when LowerCp1251(text[p + j]) == word[j] for every j. So searching raw text for a
// lower-cased word gives exactly what searching the lower-cased text would, without building
// the lower-cased copy. A word byte that no byte lowers to (a capital letter) never matches.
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
    // The raw bytes that lower to the word's first and last byte (the same twice when only
    // one does).
    unsigned char m_first[2] = {0, 0};
    unsigned char m_last[2] = {0, 0};
    bool m_possible = true;
};

}  // namespace nemra
