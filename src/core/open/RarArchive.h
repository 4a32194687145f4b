#pragma once

#include <memory>
#include <string>
#include <vector>

#include "open/RarEntryHeader.h"

namespace nemra {

// A RAR archive (the 1.5-4.x format or RAR 5, plain or behind a self-extracting stub) opened
// for extraction, in four steps: Open, then ReadHeader and Extract or Skip alternately, then
// Close. Every step returns 0 or an error number of RarError.h.
//
// The archive is found by its marker at any offset, confirmed by the main header's CRC. Names
// and CRCs come from our own walk of the headers; the data is decoded by libunarr (1.5-4.x)
// or by libarchive's RAR 5 reader, whose own diagnostics never reach the user. An entry whose
// data does not match its CRC is an error and leaves no file behind.
//
// The file is read in pieces, never held whole, and never mapped: a file that shrinks or
// cannot be read while it is unpacked makes the entry fail, never the program. libunarr reads
// an archive only from the start of a file, so one behind a stub is copied, from its marker
// on and as far as the entries unpacked need, into an unnamed file of the destination
// directory.
class RarArchive {
public:
    RarArchive();
    ~RarArchive();
    RarArchive(const RarArchive&) = delete;
    RarArchive& operator=(const RarArchive&) = delete;

    // kRarOpenFailed when the file cannot be opened or is not a regular file, kRarReadError
    // when reading it fails, kRarBadArchive when it holds no archive, kRarUnknownFormat when
    // its headers are encrypted.
    int Open(const std::string& path);
    // After Open gave kRarOpenFailed: the system's error number (ENODEV: not a regular file).
    int OpenError() const { return m_openError; }

    // The next entry: 0, kRarEndArchive at the end, kRarBadData when the headers are damaged
    // or cut off (what came before stays valid).
    int ReadHeader(RarEntryHeader& entry);

    // Unpacks the entry last read below the directory `destination` (a descriptor), under its
    // own path: a directory is created, a file is written. `created` receives how many
    // directories were created on the way: always the deepest ones of the entry's path. Links
    // and unsafe paths are refused (kRarCreateFailed).
    int Extract(int destination, std::size_t& created);

    // Passes over the entry last read.
    int Skip();

    void Close();

private:
    struct State;
    int ExtractData(int destination, const std::vector<std::string>& parts, std::size_t& created);

    std::unique_ptr<State> m_state;
    int m_openError = 0;
};

}  // namespace nemra
