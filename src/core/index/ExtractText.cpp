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
#include "index/extract/PdfReader.h"
#include "index/extract/PlainTextReader.h"
#include "index/extract/RtfReader.h"
#include "index/extract/TextSink.h"
#include "index/extract/WordReader.h"

namespace nemra {
namespace {

// The first bytes, enough to tell every kind and to start reading the text from.
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;
// Markup that a .docx or .odt may unpack to: a floor for the styles and declarations before
// the body, and per byte of text kept far more than real documents have (a tenth of it), so
// that only a part that unpacks to gigabytes of markup without text is cut off.
constexpr std::size_t kXmlBytesFloor = std::size_t{1} << 20;
constexpr std::size_t kXmlBytesPerTextByte = 32;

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
std::string ReasonOf(const FileError& error) {
    if (error.ErrorNumber() != 0)
        return std::generic_category().message(error.ErrorNumber());
    const std::string_view message = error.what();
    const std::string prefix = error.Path() + ": ";
    if (message.substr(0, prefix.size()) == prefix)
        return std::string(message.substr(prefix.size()));
    return std::string(message);
}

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

// Reads the text into `sink`; returns why the text may be wrong although it was read (a plain
// text whose encoding could not be told), or nothing.
std::string ReadText(const std::string& path, const ExtractLimits& limits, TextSink& sink) {
    InputFile file(path);
    std::string head = ReadHead(file);
    const DocumentKindGuess guess = SniffDocumentKind(head, ExtensionOf(path));
    switch (guess.kind) {
        case DocumentKind::Rtf: {
            ByteStream in(file, std::move(head));
            RtfReader(in, sink).Read();
            return {};
        }
        case DocumentKind::PlainText: {
            ByteStream in(file, std::move(head));
            PlainTextReader reader(in, sink);
            reader.Read();
            if (!reader.EncodingTold()) {
                return std::string("the encoding cannot be told; read as ") + reader.EncodingName();
            }
            return {};
        }
        case DocumentKind::Word: {
            const int seconds = limits.converterSeconds > 0 ? limits.converterSeconds : 1;
            ReadWordText(path, std::chrono::seconds(seconds), limits.maxTextBytes, sink);
            return {};
        }
        case DocumentKind::OfficeZip: {
            const std::size_t budget =
                limits.maxTextBytes > (SIZE_MAX - kXmlBytesFloor) / kXmlBytesPerTextByte
                    ? SIZE_MAX
                    : kXmlBytesFloor + limits.maxTextBytes * kXmlBytesPerTextByte;
            ReadOfficeXmlText(path, budget, sink);
            return {};
        }
        case DocumentKind::Pdf:
            ReadPdfText(path, sink);
            return {};
        case DocumentKind::Unknown:
            break;
    }
    if (guess.claimed != DocumentKind::Unknown)
        throw ExtractFailure(ExtractStatus::Damaged,
                             head.empty() ? "empty file" : NotA(guess.claimed));
    throw ExtractFailure(ExtractStatus::Unsupported, "not a kind of document that is read");
}

}  // namespace

ExtractedText ExtractText(const std::string& nativePath, const ExtractLimits& limits) {
    ExtractedText result;
    TextSink sink(limits.maxTextBytes);
    std::string doubt;
    try {
        doubt = ReadText(nativePath, limits, sink);
    } catch (const ExtractFailure& failure) {
        result.status = failure.status();
        result.reason = failure.what();
        return result;
    } catch (const FileError& error) {
        result.status = ExtractStatus::Unreadable;
        result.reason = ReasonOf(error);
        return result;
    } catch (const std::bad_alloc&) {
        result.status = ExtractStatus::Unreadable;
        result.reason = "out of memory";
        return result;
    }
    // A text that may be garbage says so before it says it was cut off.
    if (!doubt.empty()) {
        result.status = ExtractStatus::EncodingUnknown;
        result.reason = std::move(doubt);
    } else if (sink.Full()) {
        result.status = ExtractStatus::Truncated;
        result.reason = "text cut off at " + std::to_string(limits.maxTextBytes) + " bytes";
    }
    result.text = sink.Take();
    return result;
}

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
    }
    return "unknown";
}

}  // namespace nemra
