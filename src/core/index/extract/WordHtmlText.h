#pragma once

#include <string_view>

namespace nemra {

class TextSink;

// The text of the HTML that wvWare writes for a Word document: what its body shows, with
// paragraphs, lines, rows and list items ending in "\n" and table cells in "\t". Runs of white
// space are one blank, as a browser shows them. Left out: the head, scripts and styles, markup,
// comments, and the marks wvWare puts where a reviewer's comment stands (links to "#comment").
// Broken HTML is read as far as it goes, and bytes that are no UTF-8 as "?".
void ReadWordHtmlText(std::string_view html, TextSink& out);

}  // namespace nemra
