#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "present/Message.h"

// What the library's server says to a browser besides what the window says: why a request is
// refused, the headings of its own pages, and how it names the library to readers of other
// machines. All UTF-8.
namespace nemra {

// Why a request was refused before anything was looked up.
enum class RequestProblem {
    NoSuchPage,        // no such address
    MalformedAddress,  // a malformed escape, a NUL, text that is not UTF-8, a bad number
    TooLong,           // the address or the search text is longer than the server takes
    TooComplex,        // a search text with more words or parentheses than it takes
    ReadOnly,          // a request to change something
};
// For TooComplex, `words` and `depth` are the bounds it broke.
Message RequestRefusedMessage(RequestProblem problem, std::size_t words = 0, std::size_t depth = 0);
// The catalog has no such folder or file.
Message NotInCatalogMessage();
// Every archive the server may unpack at once is being unpacked.
Message UnpackingBusyMessage();
// A content search asked of a catalog without an index.
Message NoContentIndexMessage();
// Anything else that failed on the server.
Message ServerFailureMessage();

// The heading of a page the server answers with the HTTP `status`.
std::string StatusHeading(int status);
// The title over the list of an archive's documents.
std::string ArchiveListTitle(std::string_view archiveName);
// The library as a page names it at the root of its tree: the last name of its directory
// ("/srv/lib/cdrom" gives "cdrom"), never the whole path of the server's disk; "/" for the
// root directory.
std::string LibraryName(std::string_view libraryDirectory);

}  // namespace nemra
