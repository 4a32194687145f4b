#pragma once

#include <string>

#include "index/ArchiveText.h"
#include "index/ExtractText.h"
#include "index/IndexSource.h"

namespace nemra {

class StoredTexts;

// The text of a catalogued file read from disk through the extractors, as the index's build
// reads it: the file opened once, and read only when its real path lies inside the library
// (`realLibrary`, RealLibraryPath of source.library); an archive's entries unpacked into
// `temp`, `form` saying whether each entry's text comes under its name. Throws FileError
// when the file cannot be opened; every other failure is the result's status.
ExtractedText ReadSourceText(const IndexSource& source, const std::string& realLibrary,
                             const ExtractLimits& limits, TempDirectory& temp,
                             ArchiveTextForm form = ArchiveTextForm::Joined);

// The text a reader is shown for a document.
struct DocumentText {
    ExtractedText extracted;  // `text` plain (PlainDocumentText), to be shown as it stands
    bool fromIndex = false;   // the content index's copy
    bool notOnDisk = false;   // neither the index holds it nor is the file there
};

// The text of `source` for a reader: the index's copy when `texts` (may be null) holds the
// document with any text, else the file read now (ReadSourceText, an archive's entries each
// under its name, into a private directory of its own removed before it returns). It may take
// as long as a converter is allowed: it belongs on another thread than a window's, and stops
// soon after `limits.cancel` becomes true (then its status is Cancelled). Never throws but
// for lack of memory. With `plain` false the text is left as it was read, for a caller that
// shows its beginning before the rest is made plain: PlainDocumentText gives the same made
// piece by piece, each cut where a character begins, as made whole.
DocumentText ReadDocumentText(const StoredTexts* texts, const IndexSource& source,
                              const ExtractLimits& limits = {}, bool plain = true);

// `text` made safe to show as plain text: a byte that does not begin a well-formed UTF-8
// sequence becomes U+FFFD, and so does a C1 control; the other control characters but tab and
// line feed become their pictures (U+2400 and on, DEL U+2421), so that none acts on a display.
std::string PlainDocumentText(std::string_view text);

}  // namespace nemra
