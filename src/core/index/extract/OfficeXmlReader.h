#pragma once

#include <cstdint>

namespace nemra {

class InputFile;
class TextSink;

// The text of a .docx (WordprocessingML: the body, footnotes, endnotes, headers and footers)
// or an .odt (OpenDocument: the body of content.xml, the headers and footers of the master
// pages in styles.xml) document, a zip archive of XML parts. The parts are read from `file`
// through libarchive and parsed as they are unpacked, never held whole. The markup read is
// bounded by the text it gave (and by `maxReadBytes`): a part that unpacks to gigabytes of
// tags cuts the text off soon, at a bounded cost in time. Throws ExtractFailure: Damaged for a
// broken archive or broken XML, Unsupported for a zip archive that holds neither kind of
// document.
void ReadOfficeXmlText(InputFile& file, std::uint64_t maxReadBytes, TextSink& out);

}  // namespace nemra
