#include "index/DocumentText.h"

#include <new>

#include "catalog/FileError.h"
#include "catalog/InputFile.h"
#include "index/ContentIndex.h"
#include "text/Utf8.h"

namespace nemra {
namespace {

ExtractedText Unreadable(std::string reason) {
    ExtractedText failed;
    failed.status = ExtractStatus::Unreadable;
    failed.reason = std::move(reason);
    return failed;
}

}  // namespace

ExtractedText ReadSourceText(const IndexSource& source, const std::string& realLibrary,
                             const ExtractLimits& limits, TempDirectory& temp,
                             ArchiveTextForm form) {
    InputFile file(source.nativePath);
    // The open file's own path: a look at the name before it was opened may be stale by now
    // (a link put in its place).
    const std::string opened = "/proc/self/fd/" + std::to_string(file.Descriptor());
    if (!LiesInLibrary(realLibrary, opened))
        return Unreadable("leads out of the library");
    // The archive reader opens what it is given by name; the descriptor's name is the file
    // already checked, whatever has taken its place in the library since.
    return source.archive ? ArchiveText(opened, limits, temp, kMaxArchiveEntryBytes, form)
                          : ExtractText(file, limits);
}

DocumentText ReadDocumentText(const StoredTexts* texts, const IndexSource& source,
                              const ExtractLimits& limits, bool plain) {
    DocumentText result;
    if (texts) {
        if (std::optional<ExtractedText> stored = texts->Find(source.key);
            stored && !stored->text.empty()) {
            result.extracted = std::move(*stored);
            if (plain)
                result.extracted.text = PlainDocumentText(result.extracted.text);
            result.fromIndex = true;
            return result;
        }
    }
    try {
        TempDirectory temp;  // this reading's own, removed with what it holds when it returns
        result.extracted = ReadSourceText(source, RealLibraryPath(source.library), limits, temp,
                                          ArchiveTextForm::Headed);
        if (plain)
            result.extracted.text = PlainDocumentText(result.extracted.text);
    } catch (const FileError& error) {
        result.notOnDisk = error.GetKind() == FileError::Kind::NotFound;
        result.extracted = Unreadable(FileErrorReason(error));
    }
    return result;
}

std::string PlainDocumentText(std::string_view text) {
    // Most texts need nothing changed: what is kept goes over in runs, not a character at a
    // time.
    std::string out;
    out.reserve(text.size());
    std::size_t run = 0;  // where the run of bytes kept as they are began
    std::size_t i = 0;
    const auto replace = [&](std::size_t start, char32_t with) {
        out.append(text, run, start - run);
        AppendUtf8(out, with);
        run = i;
    };
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            ++i;
            continue;
        }
        // Two bytes, as Cyrillic letters are: well formed, and no C1 control.
        if (b >= 0xC2 && b <= 0xDF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
            (b != 0xC2 || static_cast<unsigned char>(text[i + 1]) >= 0xA0)) {
            i += 2;
            continue;
        }
        const std::size_t start = i;
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == U'\t' || cp == U'\n')
            continue;
        if (cp == kNoCodePoint || (cp >= 0x80 && cp < 0xA0))
            replace(start, U'\uFFFD');
        else if (cp < 0x20)
            replace(start, U'\u2400' + cp);
        else if (cp == 0x7F)
            replace(start, U'\u2421');
    }
    out.append(text, run, text.size() - run);
    return out;
}

}  // namespace nemra
