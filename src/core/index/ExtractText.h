#pragma once

#include <cstddef>
#include <string>

// The plain text of a document, for the content index. One extractor per format sits behind
// ExtractText; each takes at most `maxTextBytes` of text, so a file that claims gigabytes of
// text costs a bounded amount of memory and is recorded as cut off.
namespace nemra {

enum class ExtractStatus {
    Ok,                // the whole text
    Truncated,         // the text was cut off at ExtractLimits::maxTextBytes
    Unsupported,       // no extractor knows this kind of file
    Unreadable,        // the file cannot be opened or read (not a regular file, I/O error)
    Damaged,           // the file is not what its kind says, or its structure is broken
    ConverterMissing,  // the program that converts this kind is not installed
    TimedOut,          // the converter did not finish in time
    EncodingUnknown,   // a plain text whose encoding could not be told: read as the likeliest
};

struct ExtractLimits {
    std::size_t maxTextBytes = std::size_t{16} << 20;  // UTF-8 bytes of text kept
    int converterSeconds = 30;                         // for an external converter
};

// Not "ExtractResult": that name is taken by unpacking an archive (open/ExtractArchive.h).
struct ExtractedText {
    ExtractStatus status = ExtractStatus::Ok;
    std::string text;    // UTF-8 without control characters but "\n" and "\t"
    std::string reason;  // a short English reason when status is not Ok
};

// The text of the document at `nativePath` (a regular file). The kind is told by the file's
// first bytes where they tell it (an RTF named ".doc" is RTF), else by its extension. Safe to
// call on many threads at once.
ExtractedText ExtractText(const std::string& nativePath, const ExtractLimits& limits = {});

// "ok", "truncated", "unsupported", ... : the key a summary counts failures by.
const char* ExtractStatusName(ExtractStatus status);

}  // namespace nemra
