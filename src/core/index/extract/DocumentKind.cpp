#include "index/extract/DocumentKind.h"

namespace nemra {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

DocumentKind ByExtension(std::string_view extension) {
    if (extension == "rtf")
        return DocumentKind::Rtf;
    if (extension == "doc" || extension == "dot")
        return DocumentKind::Word;
    if (extension == "docx" || extension == "odt")
        return DocumentKind::OfficeZip;
    if (extension == "pdf")
        return DocumentKind::Pdf;
    if (extension == "txt")
        return DocumentKind::PlainText;
    return DocumentKind::Unknown;
}

// Kinds that share the compound file of Word 97-2003 documents.
bool IsOtherCompoundFile(std::string_view extension) {
    for (std::string_view other : {"xls", "xlt", "ppt", "pps", "pot", "msg", "vsd", "pub", "mpp"}) {
        if (extension == other)
            return true;
    }
    return false;
}

}  // namespace

DocumentKindGuess SniffDocumentKind(std::string_view head, std::string_view extension) {
    DocumentKindGuess guess;
    guess.claimed = ByExtension(extension);
    if (StartsWith(head, "{\\rtf"))
        guess.kind = DocumentKind::Rtf;
    else if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        guess.kind = IsOtherCompoundFile(extension) ? DocumentKind::Unknown : DocumentKind::Word;
    else if (StartsWith(head, "PK\x03\x04"))
        guess.kind = DocumentKind::OfficeZip;
    // Readers of PDF accept a header a little way into the file, after bytes of a mail or a
    // file system that were put in front; a text that quotes one is no PDF.
    else if (StartsWith(head, "%PDF-") ||
             (guess.claimed == DocumentKind::Pdf &&
              head.substr(0, 1024).find("%PDF-") != std::string_view::npos))
        guess.kind = DocumentKind::Pdf;
    else if (guess.claimed == DocumentKind::PlainText)
        guess.kind = DocumentKind::PlainText;
    return guess;
}

}  // namespace nemra
