/*
 * Builds the technical message of an IndexError once, at construction, and keeps the parts it was
 * made from. The constructor hands kind, path, detail and error number to Account, which joins
 * them into the what() string with the phrase KindName supplies. The same parts stay in the
 * members, so a caller can word its own message without parsing this one.
 */
#include "index/IndexError.h"

#include <system_error>

namespace nemra {
namespace {

using Kind = IndexError::Kind;

// There is no default case, so a compiler that checks enum switches can point out a new Kind left
// without a phrase. The return after the switch covers values outside the enum.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::NotADirectory:
            return "not a directory";
        case Kind::EmptyDirectory:
            return "an empty directory";
        case Kind::StubFile:
            return "a stub file";
        case Kind::OtherBackend:
            return "another backend";
        case Kind::StrangeEntry:
            return "an entry that is not a regular file";
        case Kind::NoDatabase:
            return "no database";
        case Kind::TooManyEntries:
            // Reads on into the detail: with a bound of 64 the account ends "more entries than
            // (64)". The phrases for Foreign and OtherOwner lean on their detail likewise.
            return "more entries than";
        case Kind::Foreign:
            return "another program's database, documents";
        case Kind::OtherFormat:
            return "built by other rules";
        case Kind::Damaged:
            return "damaged or unreadable";
        case Kind::OutOfMemory:
            return "out of memory";
        case Kind::Locked:
            return "locked by another writer";
        case Kind::ReadOnlyPlace:
            return "on a read-only file system";
        case Kind::NoPermission:
            return "no permission to write";
        case Kind::OtherOwner:
            return "owned by";
        case Kind::CannotCreate:
            return "cannot be created";
        case Kind::WriteFailed:
            return "writing failed";
        case Kind::QueryTooLarge:
            return "query too large";
    }
    return "error";
}

// Empty parts leave no trace. Damaged at /lib/nemra.idx with ENOENT and no detail gives "content
// index /lib/nemra.idx: damaged or unreadable: " plus the system's message; an error without a
// path starts "content index: ".
std::string Account(Kind kind, const std::string& path, const std::string& detail,
                    int errorNumber) {
    std::string text = "content index";
    if (!path.empty())
        text += " " + path;
    text += std::string(": ") + KindName(kind);
    if (!detail.empty())
        text += " (" + detail + ")";
    if (errorNumber != 0)
        text += ": " + std::generic_category().message(errorNumber);
    return text;
}

}  // namespace

// The base class is initialised before the members, so Account reads path and detail while they
// are still whole; the moves come afterwards.
IndexError::IndexError(Kind kind, std::string path, std::string detail, int errorNumber)
    : std::runtime_error(Account(kind, path, detail, errorNumber)),
      m_kind(kind),
      m_path(std::move(path)),
      m_detail(std::move(detail)),
      m_errorNumber(errorNumber) {}

}  // namespace nemra
