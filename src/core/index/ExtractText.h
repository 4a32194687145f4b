#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The plain text of a document, for the content index. One extractor per format sits behind
// ExtractText; each is held to the bounds of ExtractLimits, so that a file that claims
// gigabytes of text, unpacks to gigabytes of markup or keeps a reader busy for minutes costs a
// bounded amount of memory and time and is recorded as cut off or timed out.
namespace nemra {

class FileError;
class InputFile;

enum class ExtractStatus {
    Ok,                // the whole text
    Truncated,         // the text was cut off at a bound of ExtractLimits
    Unsupported,       // no extractor knows this kind of file
    Unreadable,        // the file cannot be opened or read (not a regular file, I/O error)
    Damaged,           // the file is not what its kind says, or its structure is broken
    ConverterMissing,  // the program that converts this kind is not installed
    TimedOut,          // the converter did not finish in time
    EncodingUnknown,   // a plain text whose encoding could not be told: read as the likeliest
    Cancelled,         // the caller cancelled while it was read (never stored in an index)
};

struct ExtractLimits {
    // UTF-8 bytes of text kept.
    std::size_t maxTextBytes = std::size_t{16} << 20;
    // Bytes a reader takes in for one document: of the file, or of the markup a .docx or .odt
    // unpacks to. Where they end the text is cut off, so that a sparse file of gigabytes of
    // nothing, or a document of nothing but markup, costs seconds, not minutes.
    std::uint64_t maxReadBytes = std::uint64_t{256} << 20;
    // How long a reader that runs as a program of its own (PDF and Word 97-2003 documents)
    // may take for one document before it is stopped and the document counts as timed out.
    std::chrono::milliseconds childTimeLimit = std::chrono::seconds(30);
    // How long the entries of one archive may take together; past it the entries left are
    // not read and the archive counts as timed out.
    std::chrono::milliseconds archiveTimeLimit = std::chrono::minutes(2);
    // When this becomes true, a reader that runs as a program of its own is stopped at once
    // and the document counts as cancelled, as does an archive with entries left to read.
    const std::atomic<bool>* cancel = nullptr;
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
// The same for the document at `path` below the directory open at `directory`.
ExtractedText ExtractText(int directory, const std::string& path, const ExtractLimits& limits);
// The same for a file already opened. Every reader reads it through `file` (its descriptor
// goes to a library or to the standard input of a converter), never again by its name, so
// that nothing put in the name's place meanwhile is read, nor waited for.
ExtractedText ExtractText(InputFile& file, const ExtractLimits& limits = {});

// Why `error` refused a document, without its path: the reason an Unreadable result gives.
std::string FileErrorReason(const FileError& error);

// "ok", "truncated", "unsupported", ... : the key a summary counts failures by.
const char* ExtractStatusName(ExtractStatus status);
// The status of that name; Damaged for a name that is none (an index of another build).
ExtractStatus ExtractStatusNamed(std::string_view name);

}  // namespace nemra
