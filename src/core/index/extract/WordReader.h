#pragma once

#include <chrono>
#include <string>

namespace nemra {

class TextSink;

// The text of a Word document (97-2003, and the earlier versions down to 2) through wvWare
// (Debian's package "wv"), run as a separate program: without a shell, with its arguments as
// a vector, killed after `timeLimit` or when its HTML outgrows a bound in proportion to
// `maxTextBytes` (then the text read so far is kept and counts as cut off). The HTML is read by
// ReadWordHtmlText: the body, tables, headers, footers, footnotes and text boxes, the results
// of fields without their instructions, paragraphs apart. Throws ExtractFailure:
// ConverterMissing without wvWare, TimedOut, Damaged when wvWare fails on the document.
void ReadWordText(const std::string& path, std::chrono::milliseconds timeLimit,
                  std::size_t maxTextBytes, TextSink& out);

// The program that converts Word documents.
inline constexpr const char* kWordConverter = "wvWare";

}  // namespace nemra
