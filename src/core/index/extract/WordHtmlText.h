#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace nemra {

class TextSink;

// The text of the HTML that wvWare writes for a Word document: what its body shows, with
// paragraphs, lines, rows and list items ending in "\n" and table cells in "\t". Runs of white
// space are one blank, as a browser shows them. Left out: the head, scripts and styles, markup,
// comments, and the marks wvWare puts where a reviewer's comment stands (links to "#comment").
// Broken HTML is read as far as it goes, and bytes that are no UTF-8 as "?".
void ReadWordHtmlText(std::string_view html, TextSink& out);

// The same for HTML that comes in pieces, as from a pipe, each parsed as it comes so that none
// is held whole; a piece may end inside a character.
class WordHtmlText {
public:
    explicit WordHtmlText(TextSink& out);
    ~WordHtmlText();
    WordHtmlText(const WordHtmlText&) = delete;
    WordHtmlText& operator=(const WordHtmlText&) = delete;

    void Read(std::string_view piece);
    // The HTML has ended: what the parser held back is read too.
    void End();

private:
    struct Parser;
    void Parse(const std::string& utf8, bool last);

    TextSink& m_out;
    std::unique_ptr<Parser> m_parser;
    std::string m_carry;  // the start of a character cut off at the end of a piece
};

}  // namespace nemra
