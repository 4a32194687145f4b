#pragma once

namespace nemra {

class InputFile;
class TextSink;
struct ExtractLimits;

// The text of a Word 97-2003 document through catdoc (Debian's package "catdoc"), run as a
// separate program: without a shell, with its arguments as a vector and the document as its
// standard input, stopped after ExtractLimits::childTimeLimit or when it writes more than the
// sink can take. Text of Word 6 and 95 documents, which is not Unicode, is taken as code page
// 1251. Throws ExtractFailure: ConverterMissing without catdoc, TimedOut, Cancelled, Damaged
// when catdoc fails on the document.
void ReadWordText(InputFile& file, const ExtractLimits& limits, TextSink& out);

// The program that converts Word documents.
inline constexpr const char* kWordConverter = "catdoc";

}  // namespace nemra
