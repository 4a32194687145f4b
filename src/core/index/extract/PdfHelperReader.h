#pragma once

namespace nemra {

class InputFile;
class TextSink;
struct ExtractLimits;

// The text of a PDF document, as ReadPdfText makes it, made by the helper program (the
// "pdf" of ExtractHelper.h) with the document as its standard input: poppler never runs in
// this process, and a document that would keep it busy for minutes is stopped after
// ExtractLimits::childTimeLimit. Throws ExtractFailure: Damaged when poppler cannot read the
// document or the helper ends abnormally, Unsupported when a password is needed to open it,
// TimedOut, Cancelled, ConverterMissing when the helper is not installed.
void ReadPdfTextInHelper(InputFile& file, const ExtractLimits& limits, TextSink& out);

}  // namespace nemra
