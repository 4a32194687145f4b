#pragma once

#include <string>

namespace nemra {

class TextSink;

// The text of a .docx (WordprocessingML: the body, footnotes, endnotes, headers and footers)
// or an .odt (OpenDocument: the body of content.xml, the headers and footers of the master
// pages in styles.xml) document, a zip archive of XML parts. The parts are
// read through libarchive and parsed as they are unpacked, never held whole; an XML part read
// beyond `maxXmlBytes` cuts the text off there, so a part that unpacks to gigabytes of markup
// costs a bounded time. Throws ExtractFailure: Damaged for a broken archive or broken XML,
// Unsupported for a zip archive that holds neither kind of document.
void ReadOfficeXmlText(const std::string& path, std::size_t maxXmlBytes, TextSink& out);

}  // namespace nemra
