#pragma once

namespace nemra {

class InputFile;
class TextSink;
struct ExtractLimits;

// The text of a Word document (97-2003, and the earlier versions down to 2) through wvWare
// (Debian's package "wv"), run as a separate program: without a shell, with its arguments as
// a vector and the document as its standard input, stopped after
// ExtractLimits::childTimeLimit or when its HTML outgrows a bound in proportion to the text
// bound (then the text read so far is kept and counts as cut off). The HTML is read as it
// comes by WordHtmlText: the body, tables, headers, footers, footnotes and text boxes, the
// results of fields without their instructions, paragraphs apart. Throws ExtractFailure:
// ConverterMissing without wvWare, TimedOut, Cancelled, Damaged when wvWare fails on the
// document.
void ReadWordText(InputFile& file, const ExtractLimits& limits, TextSink& out);

// The program that converts Word documents.
inline constexpr const char* kWordConverter = "wvWare";

}  // namespace nemra
