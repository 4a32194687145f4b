#pragma once

#include <stdexcept>
#include <string>

namespace nemra {

// Content search failed: the index cannot be opened, read or written, or a query asks more
// than a search over the text may. The error carries what happened and its data; the words a
// reader is shown are the message table's (present/IndexMessages.h), and what() is the
// technical account for a log ("content index /lib/nemra.idx: a stub file (XAPIANDB)").
class IndexError : public std::runtime_error {
public:
    enum class Kind {
        // What lies at the index's place is not an index that may be opened. The index is
        // outside input (it ships on discs and shares), and Xapian would follow a stub file
        // to another database, a program run as a remote backend, or another backend.
        NotADirectory,   // a file, a device, a link to nothing
        EmptyDirectory,  // a directory with nothing in it: no index was built there
        StubFile,        // a XAPIANDB stub; detail: its name
        OtherBackend,    // another backend's marker; detail: its name ("iamchert")
        StrangeEntry,    // an entry that is no regular file; detail: its name
        NoDatabase,      // files, but no database
        TooManyEntries,  // more entries than an index has; detail: the bound
        Foreign,         // a Xapian database another program made; detail: its documents
        OtherFormat,     // ours, but built by other rules than a search now needs
        Damaged,         // it cannot be read; detail: what the reader said
        OutOfMemory,     // reading it took more memory than there is (damaged, or too large)
        // Writing.
        Locked,         // another build is writing it
        ReadOnlyPlace,  // it lies on a file system mounted read-only (a disc)
        NoPermission,   // this user may not write there
        OtherOwner,     // it belongs to another user, who alone may write; detail: the owner
        CannotCreate,   // its directory cannot be made; the system's error number
        WriteFailed,    // writing stopped half-way (a full disk); detail: what was said
        // Searching.
        QueryTooLarge,  // more words or levels than a text query may have (no path)
    };

    IndexError(Kind kind, std::string path, std::string detail = {}, int errorNumber = 0);

    Kind GetKind() const { return m_kind; }
    const std::string& Path() const { return m_path; }
    const std::string& Detail() const { return m_detail; }
    int ErrorNumber() const { return m_errorNumber; }  // 0 unless the system gave one

private:
    Kind m_kind;
    std::string m_path;
    std::string m_detail;
    int m_errorNumber;
};

}  // namespace nemra
