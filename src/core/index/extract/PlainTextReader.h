#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nemra {

class ByteStream;
class CodePage;
class TextSink;

// The text of a plain text file whose encoding is told by its first bytes, or detected:
// a byte order mark (UTF-8, UTF-16 LE or BE) says it; else the first stretch that is not
// ASCII decides: valid UTF-8 is UTF-8, and otherwise code page 1251 or 866, whichever reads
// more of it as Russian letters (mostly small ones, as running text is). Line ends of DOS,
// Unix and old Macintosh files all become "\n".
class PlainTextReader {
public:
    enum class Encoding { Undecided, Utf8, Utf16Le, Utf16Be, Cp1251, Cp866 };

    PlainTextReader(ByteStream& in, TextSink& out);
    void Read();

private:
    // The single-byte code page `sample` reads best in, 1251 or 866 (1251 on a tie).
    static Encoding GuessCodePage(std::string_view sample);
    void Decide(std::string_view sample, bool atEnd);
    void Decode(std::string_view bytes, bool atEnd);
    void Put(char32_t c);

    ByteStream& m_in;
    TextSink& m_out;
    Encoding m_encoding = Encoding::Undecided;
    const CodePage* m_codePage = nullptr;
    std::string m_carry;  // an incomplete UTF-8 sequence or UTF-16 unit at a block's end
    char16_t m_highSurrogate = 0;
    bool m_afterCr = false;
};

}  // namespace nemra
