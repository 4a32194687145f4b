#include "index/TextWords.h"

#include <xapian.h>

namespace nemra {
namespace {

namespace U = Xapian::Unicode;
using Xapian::Utf8Iterator;

// What a joining character between two parts of a word stands for in the word: itself, an
// apostrophe, or nothing (kIgnore); 0 when it ends the word.
constexpr unsigned kIgnore = 0xFFFFFFFFu;

bool IsZeroWidth(unsigned c) {
    return c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF;
}

unsigned Joiner(unsigned c) {
    switch (c) {
        case '\'':
        case '&':
        case 0xB7:    // middle dot
        case 0x5F4:   // Hebrew punctuation gershayim
        case 0x2027:  // hyphenation point
            return c;
        case 0x2019:  // right single quotation mark, the usual apostrophe
        case 0x201B:
            return '\'';
        default:
            return IsZeroWidth(c) ? kIgnore : 0;
    }
}

// The same between two digits: separators of a number's groups and of its fraction.
unsigned DigitJoiner(unsigned c) {
    switch (c) {
        case ',':
        case '.':
        case ';':
        case 0x037E:
        case 0x0589:
        case 0x060D:
        case 0x07F8:
        case 0x2044:  // fraction slash
        case 0xFE10:
        case 0xFE13:
        case 0xFE14:
            return c;
        default:
            return IsZeroWidth(c) ? kIgnore : 0;
    }
}

bool IsDigit(unsigned c) {
    return U::get_category(c) == U::DECIMAL_DIGIT_NUMBER;
}

bool IsSuffix(unsigned c) {
    return c == '+' || c == '#';
}

bool IsAsciiCapital(unsigned c) {
    return c >= 'A' && c <= 'Z';
}

// The character lower-cased when it belongs in a word, 0 when it does not.
unsigned WordCharacter(unsigned c) {
    return U::is_wordchar(c) ? U::tolower(c) : 0;
}

}  // namespace

TextWords::TextWords(std::string_view utf8, std::size_t from)
    : m_text(utf8), m_at(from < utf8.size() ? from : utf8.size()) {}

bool TextWords::Next() {
    const Utf8Iterator end;
    for (;;) {
        Utf8Iterator it(m_text.data() + m_at, m_text.size() - m_at);
        while (it != end && !U::is_wordchar(*it))
            ++it;
        if (it == end) {
            m_at = m_text.size();
            return false;
        }
        m_at = static_cast<std::size_t>(it.raw() - m_text.data());
        ReadWord();
        if (m_word.size() <= kLongestWord)
            return true;
    }
}

bool TextWords::ReadInitials() {
    const Utf8Iterator end;
    Utf8Iterator it(m_text.data() + m_at, m_text.size() - m_at);
    if (!IsAsciiCapital(*it))
        return false;
    m_word.clear();
    const char* lastLetterEnd = it.raw();
    for (;;) {
        U::append_utf8(m_word, U::tolower(*it));
        ++it;
        lastLetterEnd = it == end ? m_text.data() + m_text.size() : it.raw();
        if (it == end || *it != '.')
            break;
        ++it;  // the dot
        if (it == end || !IsAsciiCapital(*it))
            break;
    }
    // One capital alone is no initials ("M&S" is read as a word), and neither are capitals
    // that a letter or digit follows.
    if (m_word.size() < 2 || (it != end && U::is_wordchar(*it)))
        return false;
    m_begin = m_at;
    m_end = static_cast<std::size_t>(lastLetterEnd - m_text.data());
    m_at = it == end ? m_text.size() : static_cast<std::size_t>(it.raw() - m_text.data());
    return true;
}

void TextWords::ReadWord() {
    if (ReadInitials())
        return;
    const Utf8Iterator end;
    const auto offset = [this, &end](const Utf8Iterator& it) {
        return it == end ? m_text.size() : static_cast<std::size_t>(it.raw() - m_text.data());
    };
    m_word.clear();
    m_begin = m_at;
    Utf8Iterator it(m_text.data() + m_at, m_text.size() - m_at);
    unsigned c = WordCharacter(*it);
    for (;;) {
        unsigned previous = 0;
        do {
            U::append_utf8(m_word, c);
            previous = c;
            ++it;
            if (it == end) {
                m_end = m_at = m_text.size();
                return;
            }
            c = WordCharacter(*it);
        } while (c != 0);
        // A character that is not a word's may join two parts of one.
        Utf8Iterator next = it;
        ++next;
        if (next == end)
            break;
        const unsigned after = WordCharacter(*next);
        if (after == 0)
            break;
        const unsigned joiner =
            IsDigit(previous) && IsDigit(*next) ? DigitJoiner(*it) : Joiner(*it);
        if (joiner == 0)
            break;
        if (joiner != kIgnore)
            U::append_utf8(m_word, joiner);
        c = after;
        it = next;
    }
    m_end = offset(it);
    // Up to three "+" or "#" belong to the word ("c++"), unless a letter follows them.
    const std::size_t length = m_word.size();
    for (unsigned count = 1; IsSuffix(*it); ++count) {
        if (count > 3) {
            m_word.resize(length);
            m_at = offset(it);
            return;
        }
        U::append_utf8(m_word, *it);
        ++it;
        if (it == end) {
            m_end = m_at = m_text.size();
            return;
        }
    }
    if (U::is_wordchar(*it))
        m_word.resize(length);
    else
        m_end = offset(it);
    m_at = offset(it);
}

}  // namespace nemra
