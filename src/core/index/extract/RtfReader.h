#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nemra {

class ByteStream;
class CodePage;
class TextSink;

// The text of an RTF document, read in one pass with memory bounded by the nesting it keeps
// and the fonts it remembers, not by the size of the document.
//
// Characters: bytes and "\'xx" in the code page of the current font (its "\cpg" or
// "\fcharset"; charsets 0 and 1, ANSI and default, take the document's "\ansicpg", else 1251),
// "\uN" as UTF-16 (negative N counted from 65536, surrogate pairs joined) with the "\ucN"
// characters after it passed over. Skipped: "\*" destinations (but footnotes and field
// results, which some writers mark so), the font, colour and style tables, "\info", pictures,
// objects, field instructions, shapes but the text of their text boxes, list numbers and the
// like, and the data of "\binN" wherever it stands. Paragraphs, lines, rows, sections, pages,
// headers and footers end in "\n"; tabs and table cells become "\t".
class RtfReader {
public:
    RtfReader(ByteStream& in, TextSink& out);
    // Reads up to the group that closes the document, the end of the input, or a full sink.
    void Read();

private:
    // Shape: a shape's instructions, whose text box ("\shptxt") is text again.
    enum class Destination : std::uint8_t { Text, Skip, FontTable, Shape };
    struct Group {
        Destination destination = Destination::Text;
        std::uint8_t unicodeSkip = 1;  // \ucN
        int font = -1;                 // \fN; -1: none chosen
        const CodePage* codePage = nullptr;
        std::uint32_t codePageOf = 0;  // the m_codePages for which codePage was found
        bool endsLine = false;         // a header or footer: a line break after it
    };
    struct Font {
        int charset = -1;
        int codePage = 0;  // \cpgN; 0: none
    };

    void OpenGroup();
    bool CloseGroup();  // false when the document's own group closed
    void ReadControl();
    void ReadSymbol(int c);
    void ControlWord(std::string_view word, bool hasParameter, std::int32_t parameter);
    void FontTableWord(std::string_view word, std::int32_t parameter);
    void Byte(unsigned char byte);
    void Utf16Unit(std::int32_t unit);
    void Emit(char32_t c);
    void SkipAfterStar();
    Destination CurrentDestination() const;
    void SetDestination(Destination destination);
    bool PassOverFallback();  // true when one character of a "\uN" fallback is passed over

    const CodePage* FontCodePage(int font) const;
    // The code page of the group's bytes, found again when what decides it has changed.
    const CodePage* GroupCodePage(Group& group);
    void SetFont(Group& group, int font);

    ByteStream& m_in;
    TextSink& m_out;
    std::vector<Group> m_groups;
    std::size_t m_deepGroups = 0;    // groups nested deeper than kept; they share the last
    std::size_t m_deepSkipFrom = 0;  // the deep group where skipping began; 0: none
    std::unordered_map<int, Font> m_fonts;
    int m_fontBeingDefined = -1;
    int m_documentCodePage = 1251;
    int m_defaultFont = -1;
    // Counts the changes of what decides the groups' code pages (the document's code page,
    // its default font, the font table). A group finds its code page again only when it uses
    // it after such a change, so that a document repeating "\ansicpg" under many groups
    // costs a step per word, not one per group.
    std::uint32_t m_codePages = 1;
    bool m_afterStar = false;  // "\*" read, its control word not yet
    std::size_t m_fallbackLeft = 0;
    char16_t m_highSurrogate = 0;
};

}  // namespace nemra
