#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

class ByteStream;
class TextSink;

// The text of a plain text file whose encoding is told by its first bytes, or detected:
// a byte order mark (UTF-8, UTF-16 LE or BE) says it; else the first stretch that is not
// ASCII decides: valid UTF-8 is UTF-8, and otherwise code page 1251, 866 or KOI8-R, whichever
// reads it likeliest as Russian text by the frequencies of its letters (LetterScore). Where
// none reads clearly better than the others, the likeliest is taken and the encoding counts as
// not told. Line ends of DOS, Unix and old Macintosh files all become "\n".
class PlainTextReader {
public:
    enum class Encoding { Undecided, Utf8, Utf16Le, Utf16Be, Cp1251, Cp866, Koi8R };

    PlainTextReader(ByteStream& in, TextSink& out);
    void Read();

    // After Read: whether the encoding was told, and its name ("UTF-8", "code page 1251", ...).
    bool EncodingTold() const { return m_told; }
    const char* EncodingName() const;

private:
    // How likely `text` is Russian text by its Cyrillic letters: the more, and the more
    // frequent in Russian (and small, as running text mostly is), the higher; letters that
    // are rare or stand in Latin words, and characters above ASCII that are no letter, count
    // against it. `letters` receives the number of Cyrillic letters.
    static double LetterScore(std::u32string_view text, std::size_t& letters);
    // The single-byte code page `sample` reads likeliest in (1251 on a tie), and whether it
    // reads clearly better than the others.
    static Encoding GuessCodePage(std::string_view sample, bool& told);
    void Decide(std::string_view sample, bool atEnd);
    void Decode(std::string_view bytes, bool atEnd);
    // Text already made UTF-8, its line ends made "\n", as Put does for each character.
    void PutUtf8(std::string_view utf8);
    void Put(char32_t c);

    ByteStream& m_in;
    TextSink& m_out;
    Encoding m_encoding = Encoding::Undecided;
    // A single-byte code page's bytes as UTF-8; none for a byte it leaves undefined.
    struct PageChar {
        char bytes[4];
        unsigned char size;
    };
    std::array<PageChar, 256> m_pageUtf8{};
    std::string m_carry;  // an incomplete UTF-8 sequence or UTF-16 unit at a block's end
    char16_t m_highSurrogate = 0;
    bool m_afterCr = false;
    bool m_told = true;
};

}  // namespace nemra
