/*
 * Takes out line-end hyphens in two passes over UTF-8 text. FindBreaks first collects the hyphens
 * whose neighbours on both sides look like halves of one word, each with its hyphenated and joined
 * spelling. JoinLineEndHyphens then walks the whole text for those spellings where no line breaks
 * them, and copies the text without the breaks it decides to join. Text with no candidate is
 * returned unchanged after the first pass.
 */
#include "index/extract/LineEndHyphens.h"

#include <xapian.h>

#include <unordered_set>
#include <vector>

#include "text/Utf8.h"

namespace nemra {
namespace {

using Xapian::Unicode::get_category;

enum class Script { Latin, Cyrillic, Other };

// Combining marks are not letters here, so a word written with decomposed accents ends at the
// mark.
bool IsLetter(char32_t c) {
    switch (get_category(static_cast<unsigned>(c))) {
        case Xapian::Unicode::UPPERCASE_LETTER:
        case Xapian::Unicode::LOWERCASE_LETTER:
        case Xapian::Unicode::TITLECASE_LETTER:
        case Xapian::Unicode::MODIFIER_LETTER:
        case Xapian::Unicode::OTHER_LETTER:
            return true;
        default:
            return false;
    }
}

bool IsDigit(char32_t c) {
    return get_category(static_cast<unsigned>(c)) == Xapian::Unicode::DECIMAL_DIGIT_NUMBER;
}

bool IsWordCharacter(char32_t c) {
    return IsLetter(c) || IsDigit(c);
}

bool IsHyphen(char32_t c) {
    return c == U'-' || c == 0x2010 || c == 0xAD;
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == 0xA0;
}

// Scripts outside the two ranges all compare equal as Other, so a Greek half and an Armenian half
// would count as the same script.
Script ScriptOf(char32_t c) {
    if (c < 0x250)
        return Script::Latin;
    if (c >= 0x400 && c < 0x530)
        return Script::Cyrillic;
    return Script::Other;
}

// The character that ends at byte `i` of `s`, moving `i` to its first byte.
char32_t Before(std::string_view s, std::size_t& i) {
    // Needs i > 0. Steps back over continuation bytes, four bytes in all at most, to find a lead
    // byte.
    std::size_t from = i - 1;
    while (from > 0 && i - from < 4 && (static_cast<unsigned char>(s[from]) & 0xC0) == 0x80)
        --from;
    std::size_t at = from;
    const char32_t c = DecodeUtf8(s, at);
    // The decoded character must end exactly at i; otherwise just one byte is consumed, as U+FFFD,
    // so a backward scan still advances through malformed bytes.
    if (at != i || c == kNoCodePoint) {
        --i;
        return U'\uFFFD';
    }
    i = from;
    return c;
}

char32_t At(std::string_view s, std::size_t& i) {
    const char32_t c = DecodeUtf8(s, i);
    return c == kNoCodePoint ? U'\uFFFD' : c;
}

std::string Lowered(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();)
        AppendUtf8(
            out, static_cast<char32_t>(Xapian::Unicode::tolower(static_cast<unsigned>(At(s, i)))));
    return out;
}

// A line-end hyphen that may be joined, as byte offsets: the hyphen, and where the next line's
// word starts.
struct Break {
    std::size_t hyphen;
    std::size_t next;
    std::string hyphenated;  // "x-y", lower case
    std::string joined;      // "xy", lower case
};

// Breaks come out in ascending order and do not overlap, which the copying in JoinLineEndHyphens
// relies on.
std::vector<Break> FindBreaks(std::string_view s) {
    std::vector<Break> breaks;
    for (std::size_t nl = s.find('\n'); nl != std::string_view::npos; nl = s.find('\n', nl + 1)) {
        std::size_t i = nl;
        char32_t c = 0;
        // Leaves i at the first byte of the last character on the line that is not blank.
        while (i > 0 && IsBlank(c = Before(s, i))) {
        }
        if (i == 0 && IsBlank(c))
            continue;
        if (!IsHyphen(c))
            continue;
        const std::size_t hyphen = i;
        // The word before: at least two letters, the last a letter.
        std::size_t xFrom = hyphen;
        std::size_t letters = 0;
        char32_t last = 0;
        bool digit = false;
        while (xFrom > 0) {
            std::size_t k = xFrom;
            const char32_t p = Before(s, k);
            if (!IsWordCharacter(p))
                break;
            // The scan runs backwards, so the first character met is the one next to the hyphen.
            if (letters == 0)
                last = p;
            digit = digit || IsDigit(p);
            ++letters;
            xFrom = k;
        }
        if (letters < 2 || digit || !IsLetter(last))
            continue;
        // The word after: from a small letter of the same script, without digits.
        std::size_t yFrom = nl + 1;
        for (std::size_t k = yFrom; k < s.size();) {
            if (!IsBlank(At(s, k)))
                break;
            // Moves only past a confirmed blank, so yFrom stops at the first other character; a
            // newline is no blank, so an empty next line gives no word.
            yFrom = k;
        }
        std::size_t yTo = yFrom;
        char32_t first = 0;
        for (std::size_t k = yTo; k < s.size();) {
            const char32_t n = At(s, k);
            if (!IsWordCharacter(n))
                break;
            if (yTo == yFrom)
                first = n;
            digit = digit || IsDigit(n);
            yTo = k;
        }
        if (yTo == yFrom || digit ||
            get_category(static_cast<unsigned>(first)) != Xapian::Unicode::LOWERCASE_LETTER ||
            ScriptOf(first) != ScriptOf(last))
            continue;
        // "Apt-\nget" gives "apt-get" and "aptget"; a soft hyphen is also spelled "-" here, so the
        // lookups do not depend on which hyphen was used.
        const std::string x = Lowered(s.substr(xFrom, hyphen - xFrom));
        const std::string y = Lowered(s.substr(yFrom, yTo - yFrom));
        breaks.push_back({hyphen, yFrom, x + "-" + y, x + y});
    }
    return breaks;
}

}  // namespace

std::string JoinLineEndHyphens(std::string_view text) {
    const std::vector<Break> breaks = FindBreaks(text);
    if (breaks.empty())
        return std::string(text);

    // How the document writes the pairs where no line breaks them.
    std::unordered_set<std::string> wantedHyphenated;
    std::unordered_set<std::string> wantedJoined;
    // Only spellings of candidates are remembered in the second pass, not every word of the
    // document.
    for (const Break& b : breaks) {
        wantedHyphenated.insert(b.hyphenated);
        wantedJoined.insert(b.joined);
    }
    std::unordered_set<std::string> seenHyphenated;
    std::unordered_set<std::string> seenJoined;
    std::string previous;           // the word before, lower case
    bool afterHyphen = false;       // it and a hyphen come right before this character
    bool previousEndsHere = false;  // the last character was the end of a word
    std::string word;
    for (std::size_t i = 0; i <= text.size();) {
        // The end of the text ends the last word as a line break would.
        const bool atEnd = i == text.size();
        const char32_t c = atEnd ? U'\n' : At(text, i);
        // Steps past the size so that the loop ends after the artificial newline.
        i += atEnd ? 1 : 0;
        if (IsWordCharacter(c)) {
            AppendUtf8(word,
                       static_cast<char32_t>(Xapian::Unicode::tolower(static_cast<unsigned>(c))));
            continue;
        }
        if (!word.empty()) {
            if (wantedJoined.count(word))
                seenJoined.insert(word);
            if (afterHyphen) {
                const std::string pair = previous + "-" + word;
                if (wantedHyphenated.count(pair))
                    seenHyphenated.insert(pair);
            }
            previous = std::move(word);
            // A moved-from string has an unspecified value, so it is cleared before the next word.
            word.clear();
            previousEndsHere = true;
        } else {
            previousEndsHere = false;
        }
        // In "apt-get" the hyphen directly follows "apt", so "get" completes the pair. In
        // "apt-\nget" the newline comes with an empty word and resets the flag, so a broken pair
        // is no evidence for its own hyphen.
        afterHyphen = previousEndsHere && IsHyphen(c);
    }

    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (const Break& b : breaks) {
        // Skipping leaves `copied` where it was, so the hyphen and line break go out with the next
        // append.
        if (seenHyphenated.count(b.hyphenated) && !seenJoined.count(b.joined))
            continue;
        // For "ab-\n cd" the hyphen is at 2 and the next word at 5: "ab" is copied, then copying
        // resumes at "cd".
        out.append(text.substr(copied, b.hyphen - copied));
        copied = b.next;
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace nemra
