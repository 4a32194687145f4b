#pragma once

namespace nemra {

// "nemra-extract pdf MAX_TEXT_BYTES": the text of the PDF document on standard input, written
// to standard output; returns the exit status (kHelper... of ExtractHelper.h).
int PdfTextCommand(const char* maxTextBytes);

}  // namespace nemra
