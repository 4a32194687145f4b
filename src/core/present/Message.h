#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every message the program gives a reader or a maintainer, worded once for every front end
// (the window, nemra-cli, the browser page). A message is a row of the table: its wording in
// Russian, what kind of message it is and what it asks. The data it names (a path, a typed
// text, a count) travel beside the wording, so that each front end shows outside text in its
// own safe form; technical words (a system's error text, an archive library's code) travel as
// details, for a log or a "details" box, never as the message.
namespace nemra {

enum class MessageId {
    // Searching.
    SearchTextTooShort,
    NoMatch,
    NoMatchTryPrefix,  // %1 the typed text before its last "-"
    // Files the program reads or saves (catalogs, category files): %1 the path, %2 the reason
    // (a Phrase).
    CannotOpenFile,
    CannotSaveFile,
    // What a catalog file cannot hold: %1 the entry's path where there is one, then what the
    // catalog has and what the file holds at most.
    SaveTooManyFolders,
    SaveTooManyCategories,
    SaveFolderTooDeep,
    SaveRootNameTooLong,
    SaveFolderNameTooLong,
    SaveFileNameTooLong,
    SaveRootDescriptionTooLong,
    SaveFolderDescriptionTooLong,
    SaveFileDescriptionTooLong,
    SaveRootComplexesTooMany,
    SaveFolderComplexesTooMany,
    SaveFileComplexesTooMany,
    SaveRootFilesTooMany,
    SaveFolderFilesTooMany,
    SaveCategoryTextTooLong,  // %1 the category's number
    SaveFolderOutOfPlace,     // %1 a folder whose depth does not follow from those before it
    SaveChanges,              // %1 the catalog file's name
    // Editing.
    DeleteFolder,            // %1 the folder's path
    DeleteFile,              // %1 the file's name
    SuspiciousCategoryFile,  // %1 the file's path, %2 the line refused
    SkippedNames,            // the paths, one a line
    // Documents: %1 the path, %2 the reason (a Phrase).
    CannotUnpackArchive,
    CannotOpenDocument,
    // The content index. Its own errors (what cannot be read or written, and why) carry
    // their kind and are worded by IndexErrorText; IndexProblem shows those words until they
    // are rows of this table.
    CannotStartIndexing,  // the system refused the build a thread
    IndexBuilt,           // the summary's lines
    CannotBuildIndex,     // %1 the index's path
    CannotSearchIndex,    // %1 the index's path
    IndexProblem,         // %1 an IndexError's own words
    // What the library's server says to a browser besides (ServerMessages.h).
    NotInCatalog,
    NoSuchPage,
    MalformedAddress,
    AddressTooLong,
    SearchTooComplex,  // %1 the most words, %2 the most parentheses open at once
    ReadOnlyLibrary,
    UnpackingBusy,
    NoContentIndex,
    ServerFailure,
    // The text of a document shown beside the list: %1 why it was not read (whole), a
    // Phrase, the extractor's words in the details.
    DocumentTextNotOnDisk,
    DocumentTextUnread,
    DocumentTextPartial,
    DocumentTextEmpty,
};
constexpr MessageId kLastMessageId = MessageId::DocumentTextEmpty;

// What a front end makes of a message: its icon or its log level.
enum class MessageTone { Plain, Information, Warning, Error, Question };
// What it asks of the reader.
enum class MessageAnswers { Ok, OkCancel, YesNoCancel };

// Parts of messages and titles: never shown alone, and never holding outside text.
enum class Phrase {
    // Why a file cannot be opened or saved.
    NotACatalog,
    NoSuchFile,
    NoSuchDirectory,
    NotARegularFile,
    FileTooLarge,  // %1 the most bytes such a file may have
    NoAccess,
    DiskFull,
    ReadOnlyDisk,
    IsADirectory,
    NameTooLong,
    ThroughLink,
    NoMemory,
    DiskError,
    SystemError,
    UnknownError,
    // Why a document cannot be opened.
    NoApplication,
    ViewerNotStarted,
    // Why an archive cannot be unpacked: the archive libraries' codes.
    ArchiveNoMemory,
    ArchiveBadData,
    ArchiveBadArchive,
    ArchiveUnknownFormat,
    ArchiveCannotOpen,
    ArchiveCannotCreate,
    ArchiveReadError,
    ArchiveWriteError,
    ArchiveUnknownError,
    // The tail of a long list of names.
    AndMore,  // %1 how many more
    // The summary of an index build.
    IndexCancelled,
    IndexDocuments,     // %1 documents, %2 of them archives
    IndexTextBytes,     // %1
    IndexFiles,         // %1 read, %2 unchanged, %3 removed
    IndexAbsent,        // %1
    IndexIncomplete,    // the heading of the lines below
    IndexIncompleteAs,  // %1 a kind below, %2 how many
    TextTruncated,
    TextUnsupported,
    TextUnreadable,
    TextDamaged,
    TextConverterMissing,
    TextTimedOut,
    TextEncodingUnknown,
    // Titles.
    ProgramTitle,  // the application part of the window's caption, as the program names itself
    ProgramName,   // the caption of every message box and the settings' name
    DefaultTitle,  // a catalog whose root has no description
    NoTitle,       // the list's column of descriptions when nothing else names it
    ComplexTitle,  // %1 the complex's number
    ResultLine,    // %1 found, %2 examined
    // Why a document cannot be opened, as the page says.
    ArchiveNoDocument,
    // The pages the library's server writes itself: the list of an archive's documents, and
    // the headings of its answers that are no page of the catalog.
    ArchiveDocuments,
    BadRequestHeading,
    NotFoundHeading,
    BadMethodHeading,
    TooLongHeading,
    BadRangeHeading,
    BusyHeading,
    ErrorHeading,
    // The fixed labels of the search bar and the list, as the window shows them.
    ComplexesBox,
    TextSearchBox,
    SearchCommand,
    FindNextCommand,
    FindNextHint,
    CombineCommand,
    SnippetColumn,
    // Why a document's text was not read (whole).
    TextWhyTruncated,
    TextWhyUnsupported,
    TextWhyUnreadable,
    TextWhyDamaged,
    TextWhyConverterMissing,
    TextWhyTimedOut,
    TextWhyEncodingUnknown,
    TextWhyCancelled,
    TextWhyNoThread,
    MarkPlace,  // %1 the current mark's number, %2 how many there are
};
constexpr Phrase kLastPhrase = Phrase::MarkPlace;

// A message as core gives it: the row and its data. `arguments` fill %1, %2, ... of the
// wording and `items` fill %L, one a line; both are UTF-8 and may hold any outside text as it
// came. `details` are technical words, UTF-8, possibly empty.
struct Message {
    MessageId id = MessageId::NoMatch;
    std::vector<std::string> arguments = {};
    std::vector<std::string> items = {};
    std::string details = {};
};

// How a front end makes outside text safe inside a message: the window on one line with
// control characters as their pictures, nemra-cli escaped for a terminal (PrintableText).
using ShowOutsideText = std::string (*)(std::string_view utf8);

// The table's row of a message and of a phrase (UTF-8).
std::string_view WordingOf(MessageId id);
std::string_view WordingOf(Phrase phrase);
MessageTone ToneOf(MessageId id);
MessageAnswers AnswersOf(MessageId id);

// The message's text: its wording with every argument and item shown through `show`.
std::string MessageText(const Message& message, ShowOutsideText show);

// A phrase's text with its own data (numbers, other phrases) in place of %1, %2, ...
std::string PhraseText(Phrase phrase, const std::vector<std::string>& arguments = {});

}  // namespace nemra
