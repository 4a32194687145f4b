#include "index/extract/PlainTextReader.h"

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

int RussianLetterWeight(char32_t c) {
    if ((c >= 0x430 && c <= 0x44F) || c == 0x451)
        return 2;
    if ((c >= 0x410 && c <= 0x42F) || c == 0x401)
        return 1;
    return 0;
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

PlainTextReader::Encoding PlainTextReader::GuessCodePage(std::string_view sample) {
    const CodePage* cp1251 = CodePage::ByNumber(1251);
    const CodePage* cp866 = CodePage::ByNumber(866);
    long score1251 = 0;
    long score866 = 0;
    for (char ch : sample) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            continue;
        score1251 += RussianLetterWeight(cp1251->ToUnicode(b));
        score866 += RussianLetterWeight(cp866->ToUnicode(b));
    }
    return score866 > score1251 ? Encoding::Cp866 : Encoding::Cp1251;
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
                Put(static_cast<unsigned char>(block[ascii++]));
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
    m_encoding = IsUtf8(sample, atEnd) ? Encoding::Utf8 : GuessCodePage(sample);
    if (m_encoding != Encoding::Utf8)
        m_codePage = CodePage::ByNumber(m_encoding == Encoding::Cp866 ? 866 : 1251);
}

void PlainTextReader::Decode(std::string_view bytes, bool atEnd) {
    switch (m_encoding) {
        case Encoding::Undecided:
            break;
        case Encoding::Cp1251:
        case Encoding::Cp866:
            for (char ch : bytes) {
                const char32_t c = m_codePage->ToUnicode(static_cast<unsigned char>(ch));
                if (c != CodePage::kNoChar)
                    Put(c);
            }
            break;
        case Encoding::Utf8: {
            std::string joined;
            if (!m_carry.empty()) {
                joined = m_carry + std::string(bytes);
                bytes = joined;
            }
            const std::size_t tail = atEnd ? 0 : IncompleteUtf8Tail(bytes);
            const std::string_view whole = bytes.substr(0, bytes.size() - tail);
            for (std::size_t i = 0; i < whole.size() && !m_out.Full();) {
                const char32_t c = DecodeUtf8(whole, i);
                if (c != kNoCodePoint)
                    Put(c);
            }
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
