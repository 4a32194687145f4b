#pragma once

#include <string_view>

namespace nemra {

enum class DocumentKind {
    Rtf,
    Word,       // an OLE2 compound file: Word 97-2003
    OfficeZip,  // a zip archive: .docx or .odt, told apart by its entries
    Pdf,
    PlainText,
    Unknown,
};

// The kind of a document by its first bytes where they tell it (RTF saved as ".doc" is RTF),
// else by its extension (`extension` in lower case, without the dot). `claimed` is the kind
// the extension names, Unknown when it names none; a file whose first bytes tell nothing has
// the kind Unknown unless its extension is "txt". A compound file named as a spreadsheet or a
// presentation is of no kind read.
struct DocumentKindGuess {
    DocumentKind kind = DocumentKind::Unknown;
    DocumentKind claimed = DocumentKind::Unknown;
};
DocumentKindGuess SniffDocumentKind(std::string_view head, std::string_view extension);

}  // namespace nemra
