/*
 * Turns one document into text plus a status, picking a reader by the file's first bytes and its
 * extension. The public overloads differ only in how the file is opened; they share ReadText,
 * which chooses the reader and fills a TextSink, and Extract, which runs it and turns the expected
 * exceptions into a status and reason. The status names at the end are also what the index build
 * stores for each document.
 */
#include "index/ExtractText.h"

#include <chrono>
#include <cstdint>
#include <new>
#include <string_view>
#include <system_error>

#include "catalog/FileError.h"
#include "catalog/InputFile.h"
#include "index/extract/ByteStream.h"
#include "index/extract/DocumentKind.h"
#include "index/extract/ExtractFailure.h"
#include "index/extract/OfficeXmlReader.h"
#include "index/extract/PdfHelperReader.h"
#include "index/extract/PlainTextReader.h"
#include "index/extract/RtfReader.h"
#include "index/extract/TextSink.h"
#include "index/extract/WordReader.h"

namespace nemra {
namespace {

// The first bytes, enough to tell every kind and to start reading the text from.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

// Lower-cases ASCII letters only, so "A.DOC" gives "doc". A dot in a directory name does not
// count: "v1.2/readme" has no extension.
std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

std::string ReadHead(InputFile& file) {
    std::string head(kHeadBytes, '\0');
    std::size_t filled = 0;
    // One Read may give fewer bytes than asked for, so it goes on until the head is full or a read
    // gives 0, the end of the file. A shorter file gives a shorter head, an empty file an empty
    // one.
    while (filled < head.size()) {
        const std::size_t n = file.Read(head.data() + filled, head.size() - filled);
        if (n == 0)
            break;
        filled += n;
    }
    head.resize(filled);
    return head;
}

// The system's words without the path in front, which the caller knows.

std::string NotA(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Rtf:
            return "not an RTF document";
        case DocumentKind::Word:
            return "not a Word 97-2003 document";
        case DocumentKind::OfficeZip:
            return "not a .docx or .odt document";
        case DocumentKind::Pdf:
            return "not a PDF document";
        case DocumentKind::PlainText:
        case DocumentKind::Unknown:
            break;
    }
    return "not a document";
}

// Past the read bound the stream ended early: the text is cut off there.
void MarkIfCut(const ByteStream& in, const ExtractLimits& limits, TextSink& sink) {
    // With the default bound of 256 MiB the reason reads "read stopped after 268435456 bytes".
    if (in.Cut())
        sink.MarkCutOff("read stopped after " + std::to_string(limits.maxReadBytes) + " bytes");
}

// Reads the text into `sink`; returns why the text may be wrong although it was read (a plain
// text whose encoding could not be told), or nothing.
std::string ReadText(InputFile& file, const ExtractLimits& limits, TextSink& sink) {
    std::string head = ReadHead(file);
    const DocumentKindGuess guess = SniffDocumentKind(head, ExtensionOf(file.Path()));
    switch (guess.kind) {
        case DocumentKind::Rtf: {
            // The head has already been taken from the file, so the stream gets it to start from;
            // without it the text would lose up to its first 64 KiB.
            ByteStream in(file, std::move(head), limits.maxReadBytes);
            RtfReader(in, sink).Read();
            MarkIfCut(in, limits, sink);
            return {};
        }
        case DocumentKind::PlainText: {
            ByteStream in(file, std::move(head), limits.maxReadBytes);
            PlainTextReader reader(in, sink);
            reader.Read();
            MarkIfCut(in, limits, sink);
            // Asked only after Read. The text stays in the sink, and the returned words make
            // Extract report EncodingUnknown.
            if (!reader.EncodingTold()) {
                return std::string("the encoding cannot be told; read as ") + reader.EncodingName();
            }
            return {};
        }
        case DocumentKind::Word:
            // From here on the head has served only to tell the kind: these readers are handed the
            // file itself.
            ReadWordText(file, limits, sink);
            return {};
        case DocumentKind::OfficeZip:
            ReadOfficeXmlText(file, limits.maxReadBytes, sink);
            return {};
        case DocumentKind::Pdf:
            ReadPdfTextInHelper(file, limits, sink);
            return {};
        case DocumentKind::Unknown:
            break;
    }
    // A kind that was claimed but not borne out counts as Damaged, no claim at all as Unsupported.
    // `head` can still be looked at here, since the cases that move it away have returned.
    if (guess.claimed != DocumentKind::Unknown)
        throw ExtractFailure(ExtractStatus::Damaged,
                             head.empty() ? "empty file" : NotA(guess.claimed));
    throw ExtractFailure(ExtractStatus::Unsupported, "not a kind of document that is read");
}

// Runs `read`, which opens and reads a document into the sink it is given; every failure
// becomes the result's status.
template <typename Read>
ExtractedText Extract(const Read& read, const ExtractLimits& limits) {
    ExtractedText result;
    TextSink sink(limits.maxTextBytes);
    std::string doubt;
    try {
        // What the reader had put into the sink before it threw is dropped: each handler returns
        // before the text is taken, so a failed result has an empty text.
        doubt = read(sink);
    } catch (const ExtractFailure& failure) {
        result.status = failure.status();
        result.reason = failure.what();
        return result;
    } catch (const FileError& error) {
        result.status = ExtractStatus::Unreadable;
        result.reason = FileErrorReason(error);
        return result;
    } catch (const std::bad_alloc&) {
        result.status = ExtractStatus::Unreadable;
        result.reason = "out of memory";
        return result;
    } catch (const std::system_error& error) {  // no pipe or no process for a converter
        result.status = ExtractStatus::Unreadable;
        result.reason = error.what();
        return result;
    }
    // A text that may be garbage says so before it says it was cut off.
    if (!doubt.empty()) {
        result.status = ExtractStatus::EncodingUnknown;
        result.reason = std::move(doubt);
    } else if (sink.Full()) {
        // The sink's own reason comes first; without one the text bound is named, by default "text
        // cut off at 16777216 bytes".
        result.status = ExtractStatus::Truncated;
        result.reason = !sink.CutReason().empty()
                            ? sink.CutReason()
                            : "text cut off at " + std::to_string(limits.maxTextBytes) + " bytes";
    }
    result.text = sink.Take();
    return result;
}

}  // namespace

// With an error number the system's message is used. Otherwise a leading path is cut from the
// error's own words, so "a/b.doc: is empty" becomes "is empty"; a message that does not begin with
// the path is returned whole.
std::string FileErrorReason(const FileError& error) {
    if (error.ErrorNumber() != 0)
        return std::generic_category().message(error.ErrorNumber());
    const std::string_view message = error.what();
    const std::string prefix = error.Path() + ": ";
    if (message.substr(0, prefix.size()) == prefix)
        return std::string(message.substr(prefix.size()));
    return std::string(message);
}

ExtractedText ExtractText(const std::string& nativePath, const ExtractLimits& limits) {
    return Extract(
        [&](TextSink& sink) {
            // Opened inside the callback, so that a FileError from opening becomes an Unreadable
            // result and does not reach the caller.
            InputFile file(nativePath);
            return ReadText(file, limits, sink);
        },
        limits);
}

ExtractedText ExtractText(int directory, const std::string& path, const ExtractLimits& limits) {
    return Extract(
        [&](TextSink& sink) {
            InputFile file(directory, path);
            return ReadText(file, limits, sink);
        },
        limits);
}

// The caller opened this file, so a failure to open it was thrown before this call and is the
// caller's to handle, as ReadDocumentText does.
ExtractedText ExtractText(InputFile& file, const ExtractLimits& limits) {
    return Extract([&](TextSink& sink) { return ReadText(file, limits, sink); }, limits);
}

// IndexBuilder stores these names with each document and compares them on the next build to decide
// whether to read a file again, so a changed name no longer matches what existing indexes hold.
const char* ExtractStatusName(ExtractStatus status) {
    switch (status) {
        case ExtractStatus::Ok:
            return "ok";
        case ExtractStatus::Truncated:
            return "truncated";
        case ExtractStatus::Unsupported:
            return "unsupported";
        case ExtractStatus::Unreadable:
            return "unreadable";
        case ExtractStatus::Damaged:
            return "damaged";
        case ExtractStatus::ConverterMissing:
            return "converter-missing";
        case ExtractStatus::TimedOut:
            return "timed-out";
        case ExtractStatus::EncodingUnknown:
            return "encoding-unknown";
        case ExtractStatus::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

ExtractStatus ExtractStatusNamed(std::string_view name) {
    // Compares against ExtractStatusName itself, so the two directions cannot disagree. A new
    // status must be added to this list too, or its stored name reads back as Damaged.
    for (const ExtractStatus status :
         {ExtractStatus::Ok, ExtractStatus::Truncated, ExtractStatus::Unsupported,
          ExtractStatus::Unreadable, ExtractStatus::Damaged, ExtractStatus::ConverterMissing,
          ExtractStatus::TimedOut, ExtractStatus::EncodingUnknown, ExtractStatus::Cancelled}) {
        if (name == ExtractStatusName(status))
            return status;
    }
    return ExtractStatus::Damaged;
}

}  // namespace nemra
