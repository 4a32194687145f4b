#pragma once

#include <string>

namespace nemra {

class TextSink;

// The text of a PDF document through poppler, page by page, in the order the text is drawn
// (as the PDF's writer put it down, which is reading order for what word processors write),
// pages ending in "\n", words hyphenated at the ends of lines joined (JoinLineEndHyphens).
// Stops after the page where the sink is full. Throws ExtractFailure:
// Damaged when poppler cannot load the file, Unsupported when it is encrypted with a password
// needed to open it.
//
// poppler cannot be stopped once it is given a document, so this runs in the helper program
// only (ExtractHelper.h); the build reaches it through ReadPdfTextInHelper.
void ReadPdfText(const std::string& path, TextSink& out);

}  // namespace nemra
