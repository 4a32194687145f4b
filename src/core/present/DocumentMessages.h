#pragma once

#include <optional>
#include <string>

#include "index/DocumentText.h"
#include "open/ExtractArchive.h"
#include "present/Message.h"

// What the program says when a document cannot be shown.
namespace nemra {

// The archive could not be unpacked: its path and why, in the reader's words; the archive
// libraries' code and the private directory go into the details.
Message ArchiveFailureMessage(const UnpackFailure& failure);

// Why the desktop could not show a document.
enum class DocumentProblem {
    NotOnDisc,            // there is no such file
    NoApplication,        // no program is registered for its type
    ViewerNotStarted,     // the program that opens documents could not be started
    NoDocumentInArchive,  // an archive that holds no document (the page says so)
};
// The problem in the reader's words, as a message's reason.
Phrase DocumentProblemReason(DocumentProblem problem);
// The document at `path` (native, UTF-8) could not be opened; `details` the system's words,
// if any.
Message DocumentFailureMessage(const std::string& path, DocumentProblem problem,
                               std::string details = {});

// The line shown with a document's text, or instead of it: the file is not on disk, its text
// could not be read (why, the extractor's words in the details), was read only in part, or
// there is none. Nothing when the whole text is there.
std::optional<Message> DocumentTextMessage(const DocumentText& text);
// The system refused the thread the text would have been read on.
Message DocumentTextThreadRefusedMessage();

}  // namespace nemra
