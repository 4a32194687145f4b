#include "index/extract/PlainTextReader.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "index/extract/ByteStream.h"
#include "index/extract/CodePage.h"
#include "index/extract/TextSink.h"
#include "text/Utf8.h"

namespace nemra {
namespace {

// How much text after the first byte that is not ASCII decides the encoding.
constexpr std::size_t kSampleBytes = std::size_t{64} << 10;

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// How often each small letter а..я, then ё, stands in Russian text, per ten thousand letters.
constexpr double kLetterFrequency[33] = {801, 159, 454, 170,  298, 845, 94,  165, 735, 121, 349,
                                         440, 321, 670, 1097, 281, 473, 547, 626, 262, 26,  97,
                                         48,  144, 73,  36,   4,   190, 174, 32,  64,  201, 4};

// The weight of a Cyrillic letter against one drawn at random of the 33, and what its case
// and a byte that is no letter count.
struct LetterWeights {
    double byLetter[33];
    LetterWeights() {
        double total = 0;
        for (double f : kLetterFrequency)
            total += f;
        for (int i = 0; i < 33; ++i)
            byLetter[i] = std::log(33 * kLetterFrequency[i] / total);
    }
};
constexpr double kSmallLetter = 0.2;
constexpr double kNoLetter = -0.5;
constexpr double kInLatinWord = -2.0;
// What the likeliest reading must lead the next by to count as told (a factor of e^3, about
// 20, in likelihood).
constexpr double kToldMargin = 3.0;

// The Russian letter of `c` as 0..31 for а..я and 32 for ё, and whether it is small; -1 for
// any other character.
int RussianLetter(char32_t c, bool& small) {
    small = (c >= 0x430 && c <= 0x44F) || c == 0x451;
    if (c >= 0x430 && c <= 0x44F)
        return static_cast<int>(c - 0x430);
    if (c >= 0x410 && c <= 0x42F)
        return static_cast<int>(c - 0x410);
    if (c == 0x451 || c == 0x401)
        return 32;
    return -1;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether `sample` is well-formed UTF-8; a sequence cut off at its end counts as well-formed
// unless the text ends there.
bool IsUtf8(std::string_view sample, bool atEnd) {
    if (!atEnd)
        sample.remove_suffix(IncompleteUtf8Tail(sample));
    for (std::size_t i = 0; i < sample.size();) {
        if (DecodeUtf8(sample, i) == kNoCodePoint)
            return false;
    }
    return true;
}

}  // namespace

PlainTextReader::PlainTextReader(ByteStream& in, TextSink& out) : m_in(in), m_out(out) {}

double PlainTextReader::LetterScore(std::u32string_view text, std::size_t& letters) {
    static const LetterWeights weights;
    double score = 0;
    letters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x80)
            continue;
        bool small = false;
        const int letter = RussianLetter(c, small);
        if (letter < 0) {
            score += kNoLetter;
            continue;
        }
        ++letters;
        score += weights.byLetter[letter] + (small ? kSmallLetter : 0);
        if ((i > 0 && IsAsciiLetter(text[i - 1])) ||
            (i + 1 < text.size() && IsAsciiLetter(text[i + 1])))
            score += kInLatinWord;
    }
    return score;
}

PlainTextReader::Encoding PlainTextReader::GuessCodePage(std::string_view sample, bool& told) {
    static const std::pair<Encoding, int> kCandidates[] = {
        {Encoding::Cp1251, 1251}, {Encoding::Cp866, 866}, {Encoding::Koi8R, 20866}};
    Encoding best = Encoding::Cp1251;
    double bestScore = 0;
    double secondScore = 0;
    std::size_t bestLetters = 0;
    bool first = true;
    std::u32string text;
    for (const auto& [encoding, number] : kCandidates) {
        const CodePage* page = CodePage::ByNumber(number);
        text.clear();
        for (char ch : sample)
            text.push_back(page->ToUnicode(static_cast<unsigned char>(ch)));
        std::size_t letters = 0;
        const double score = LetterScore(text, letters);
        if (first || score > bestScore) {
            secondScore = first ? -HUGE_VAL : bestScore;
            bestScore = score;
            bestLetters = letters;
            best = encoding;
        } else if (score > secondScore) {
            secondScore = score;
        }
        first = false;
    }
    // A text that no reading gives a letter loses nothing by the choice.
    told = bestLetters == 0 || (bestScore > 0 && bestScore - secondScore >= kToldMargin);
    return best;
}

const char* PlainTextReader::EncodingName() const {
    switch (m_encoding) {
        case Encoding::Undecided:
            return "ASCII";
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Utf16Le:
            return "UTF-16LE";
        case Encoding::Utf16Be:
            return "UTF-16BE";
        case Encoding::Cp1251:
            return "code page 1251";
        case Encoding::Cp866:
            return "code page 866";
        case Encoding::Koi8R:
            return "KOI8-R";
    }
    return "?";
}

void PlainTextReader::Read() {
    std::string_view block = m_in.TakeBlock();
    if (StartsWith(block, "\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        block.remove_prefix(3);
    } else if (StartsWith(block, "\xFF\xFE")) {
        m_encoding = Encoding::Utf16Le;
        block.remove_prefix(2);
    } else if (StartsWith(block, "\xFE\xFF")) {
        m_encoding = Encoding::Utf16Be;
        block.remove_prefix(2);
    }
    // Until a byte that is not ASCII comes, every encoding reads the same; from there a
    // sample is gathered, and decides.
    std::string sample;
    bool atEnd = false;
    while (!atEnd && !m_out.Full()) {
        atEnd = block.empty();
        if (m_encoding != Encoding::Undecided) {
            Decode(block, atEnd);
        } else if (sample.empty()) {
            std::size_t ascii = 0;
            while (ascii < block.size() && static_cast<unsigned char>(block[ascii]) < 0x80)
                ++ascii;
            PutUtf8(block.substr(0, ascii));
            sample.assign(block.substr(ascii));
        } else {
            sample.append(block);
        }
        if (m_encoding == Encoding::Undecided && !sample.empty() &&
            (sample.size() >= kSampleBytes || atEnd)) {
            Decide(sample, atEnd);
            Decode(sample, atEnd);
            sample = std::string();
        }
        if (!atEnd)
            block = m_in.TakeBlock();
    }
}

void PlainTextReader::Decide(std::string_view sample, bool atEnd) {
    m_encoding = IsUtf8(sample, atEnd) ? Encoding::Utf8 : GuessCodePage(sample, m_told);
    if (m_encoding != Encoding::Utf8) {
        const CodePage* page = CodePage::ByNumber(m_encoding == Encoding::Cp866   ? 866
                                                  : m_encoding == Encoding::Koi8R ? 20866
                                                                                  : 1251);
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = page->ToUnicode(static_cast<unsigned char>(byte));
            if (c == CodePage::kNoChar)
                continue;
            std::string utf8;
            AppendUtf8(utf8, c);
            PageChar& entry = m_pageUtf8[static_cast<std::size_t>(byte)];
            entry.size = static_cast<unsigned char>(utf8.copy(entry.bytes, sizeof entry.bytes));
        }
    }
}

void PlainTextReader::Decode(std::string_view bytes, bool atEnd) {
    switch (m_encoding) {
        case Encoding::Undecided:
            break;
        case Encoding::Cp1251:
        case Encoding::Cp866:
        case Encoding::Koi8R: {
            // A block at a time through the table of each byte's UTF-8, then on as UTF-8.
            std::string utf8(bytes.size() * sizeof(PageChar::bytes), '\0');
            std::size_t size = 0;
            for (char ch : bytes) {
                const PageChar& entry = m_pageUtf8[static_cast<unsigned char>(ch)];
                std::memcpy(utf8.data() + size, entry.bytes, sizeof entry.bytes);
                size += entry.size;
            }
            PutUtf8(std::string_view(utf8).substr(0, size));
            break;
        }
        case Encoding::Utf8: {
            std::string joined;
            if (!m_carry.empty()) {
                joined = m_carry + std::string(bytes);
                bytes = joined;
            }
            const std::size_t tail = atEnd ? 0 : IncompleteUtf8Tail(bytes);
            PutUtf8(bytes.substr(0, bytes.size() - tail));
            m_carry.assign(bytes.substr(bytes.size() - tail));
            break;
        }
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            std::string joined;
            if (!m_carry.empty()) {
                joined = m_carry + std::string(bytes);
                bytes = joined;
            }
            const bool little = m_encoding == Encoding::Utf16Le;
            std::size_t i = 0;
            for (; i + 1 < bytes.size() && !m_out.Full(); i += 2) {
                const auto b0 = static_cast<unsigned char>(bytes[i]);
                const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
                const auto unit = static_cast<char16_t>(little ? b0 | b1 << 8 : b1 | b0 << 8);
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    m_highSurrogate = unit;
                    continue;
                }
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    if (m_highSurrogate != 0) {
                        Put(0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) +
                            (static_cast<char32_t>(unit) - 0xDC00));
                    }
                    m_highSurrogate = 0;
                    continue;
                }
                m_highSurrogate = 0;
                Put(unit);
            }
            m_carry.assign(bytes.substr(i < bytes.size() && !atEnd ? i : bytes.size()));
            break;
        }
    }
}

void PlainTextReader::PutUtf8(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size() && !m_out.Full()) {
        if (m_afterCr) {
            // What follows a carriage return decides whether a line feed is dropped: one
            // character the slow way (a byte that begins none is passed over, as by Put).
            if (utf8[i] == '\n') {
                ++i;
                m_afterCr = false;
                continue;
            }
            const char32_t c = DecodeUtf8(utf8, i);
            if (c != kNoCodePoint)
                Put(c);
            continue;
        }
        // Up to the next carriage return the text goes over as it stands.
        const std::size_t cr = utf8.find('\r', i);
        const std::size_t end = cr == std::string_view::npos ? utf8.size() : cr;
        m_out.AppendUtf8(utf8.substr(i, end - i));
        if (cr == std::string_view::npos)
            break;
        Put(U'\r');
        i = cr + 1;
    }
}

void PlainTextReader::Put(char32_t c) {
    if (c == U'\r') {
        m_out.Append(U'\n');
        m_afterCr = true;
        return;
    }
    if (!(c == U'\n' && m_afterCr))
        m_out.Append(c);
    m_afterCr = false;
}

}  // namespace nemra
