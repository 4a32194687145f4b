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
    // The content index: building, searching, and why an index cannot be used.
    CannotStartIndexing,    // the system refused the build a thread
    IndexBuilt,             // the summary's lines
    IndexWritten,           // %1 the index's path
    CannotBuildIndex,       // %1 the index's path
    CannotSearchIndex,      // %1 the index's path
    NoContentIndexAt,       // %1 the index's path
    NoContentIndexBuildIt,  // %1 the index's path, %2 the catalog's
    // What lies at the index's place, or what went wrong with it (IndexError by its kind):
    // %1 the index's path, %2 the kind's data where it has one.
    IndexNotADirectory,
    IndexEmpty,
    IndexStubFile,      // %2 the stub's name
    IndexOtherBackend,  // %2 the marker's name
    IndexStrangeEntry,  // %2 the entry's name
    IndexNoDatabase,
    IndexTooManyEntries,  // %2 the bound
    IndexForeign,         // %2 how many documents the other database holds
    IndexOtherFormat,
    IndexDamaged,     // the reader's words in the details
    IndexUnreadable,  // %2 why the system refused (a Phrase)
    IndexOutOfMemory,
    IndexLocked,
    IndexReadOnly,
    IndexNoPermission,
    IndexOtherOwner,    // %2 the owner
    IndexCannotCreate,  // %2 why the system refused (a Phrase)
    IndexWriteFailed,   // the writer's words in the details
    TextQueryTooLarge,  // %1 the most words, %2 the most levels
    // A file of the text index's build that was not read whole: %1 its path below the
    // library, %2 how (a Phrase), %3 the reader's words.
    IndexFileNotRead,
    IndexFileNotReadBecause,
    // The desktop: %1 the path.
    CannotShowInFolder,
    // The user manual: %1 its first page's path, %2 the reason (a Phrase).
    UserManualMissing,
    CannotOpenUserManual,
    // nemra-cli: %1 is the program or the verb ("nemra-cli search"), %2 the word.
    UnknownOption,
    UnknownCommand,
    LibraryNeedsDirectory,
    NoSuchFileInCatalog,    // %1 the path as given
    NoSuchFolderInCatalog,  // %1 the path as given
    CannotReadDirectory,    // %1 the directory, %2 the reason (a Phrase)
    SkippedName,            // %1 the path
    CannotWriteOutput,
    OutOfMemory,
    UnexpectedError,  // the error's own words in the details
    SystemRefused,    // the system's words in the details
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
    NoSuchPlace,  // a directory on the way is missing
    NameTaken,
    // Why a document cannot be opened or shown in its folder.
    NoApplication,
    ViewerNotStarted,
    NoSuchFolder,
    NoFolderAccess,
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
    IndexOutside,       // %1
    IndexIncomplete,    // the heading of the lines below
    IndexIncompleteAs,  // %1 a kind below, %2 how many
    TextTruncated,
    TextUnsupported,
    TextUnreadable,
    TextDamaged,
    TextConverterMissing,
    TextTimedOut,
    TextEncodingUnknown,
    // The same of one file.
    TextTruncatedOne,
    TextUnsupportedOne,
    TextUnreadableOne,
    TextDamagedOne,
    TextConverterMissingOne,
    TextTimedOutOne,
    TextEncodingUnknownOne,
    // How to come by a content index, where none can be searched.
    HowToBuildIndex,
    // Why the description dialog's OK did nothing, beside the field it points at.
    NameEmpty,
    NameNotInCodePage,
    NameTooLongForCatalog,  // %1 the most bytes
    NameUsed,
    ComplexesUnreadable,
    ComplexesTooMany,    // %1 the most
    DescriptionTooLong,  // %1 the most bytes
    // nemra-cli's own lines.
    Usage,
    TryHelp,          // %1 the program or the verb
    ProgressFiles,    // %1 read, %2 in all
    ProgressFolders,  // %1 read
    ReadSummary,      // %1 folders read, %2 folders, %3 files in the catalog
    ShowCategories,
    ShowComplexes,  // %1 the numbers
    ShowMissing,
    ShowFlags,   // %1 the other flags
    ShowTotals,  // %1 folders, %2 files, %3 categories
    // The window program's --help.
    WindowUsage,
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
