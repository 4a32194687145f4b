#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

// The words of a text as the content index takes them, one at a time, each with the bytes it
// was read from. The index, its queries and its snippets read words through Xapian's term
// generator, which tells no word's bytes; the marks of a document's text read them here, by
// the same rules, so that what is marked is what the index matched.
//
// The rules are those of Xapian's term generator, so that the index finds what it always
// found: a word is a run of letters, digits, marks and connectors ("_"), lower-cased; inside
// a word an apostrophe or "&" joins two parts ("don't", "AT&T"), and between two digits so
// do "." "," and ";" ("2.01.07", "1,5"); Latin capitals separated by dots are one word
// ("U.S.A." is "usa"); up to three "+" or "#" end a word ("c++", "c#") unless a letter
// follows. A word longer than kLongestWord bytes is passed over and takes no position.
// Text that is not valid UTF-8 is read byte by byte as Latin-1, as Xapian reads it.
class TextWords {
public:
    static constexpr std::size_t kLongestWord = 64;

    // The words of `utf8` from byte `from` on; `from` must be where a character begins. The
    // text must outlive the reader.
    explicit TextWords(std::string_view utf8, std::size_t from = 0);

    // Moves to the next word; false at the end of the text.
    bool Next();

    // The word as the index spells it before stemming: lower case.
    const std::string& Word() const { return m_word; }
    // Its bytes in the text: from its first character up to its last letter, digit or
    // suffix sign (the dot after initials is not part of it).
    std::size_t Begin() const { return m_begin; }
    std::size_t End() const { return m_end; }
    // Where reading goes on from: past the word and what it took with it.
    std::size_t Resume() const { return m_at; }

private:
    // Reads the word beginning at m_at into m_word, m_begin and m_end; moves m_at past it.
    void ReadWord();
    bool ReadInitials();

    std::string_view m_text;
    std::size_t m_at;
    std::string m_word;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};

}  // namespace nemra
