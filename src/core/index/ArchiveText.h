#pragma once

#include <cstdint>
#include <string>

#include "index/ExtractText.h"
#include "open/TempDirectory.h"

namespace nemra {

// An entry larger than this is not unpacked for its text: it would fill the temporary
// directory for a text that is cut off at ExtractLimits::maxTextBytes anyway.
constexpr std::uint64_t kMaxArchiveEntryBytes = std::uint64_t{256} << 20;

// How an archive's text is made of its entries' texts.
enum class ArchiveTextForm {
    Joined,  // one after another: what the index holds
    Headed,  // each after a line with the entry's path in brackets, for a reader
};

// The text of a RAR or self-extracting archive: the texts of its files in archive order, each
// followed by a blank line (under its heading, as `form` says), `limits.maxTextBytes` for all of
// them together. Every entry is unpacked through the program's own archive code into the private
// directory of `temp`, read, and removed again at once, with the directories made for it; only one
// entry lies there at a time. Entries of a kind no extractor knows are passed over.
//
// The status is Truncated when the text reached the bound (or an entry was too large to
// unpack), else that of the first entry that could not be read (the reason names the entry;
// the text of the others is kept), else Unsupported when no entry had a known kind, else Ok.
// An archive that cannot be opened is Unreadable or Damaged with the archive message's code
// ("rar arc=13"). The entries share `limits.archiveTimeLimit`, each reader run as a program
// of its own no more than what is left of it: when it runs out, the archive is TimedOut with
// the text of the entries read before. When `limits.cancel` becomes true it is Cancelled.
// `maxEntryBytes` is the largest entry unpacked.
ExtractedText ArchiveText(const std::string& archivePath, const ExtractLimits& limits,
                          TempDirectory& temp, std::uint64_t maxEntryBytes = kMaxArchiveEntryBytes,
                          ArchiveTextForm form = ArchiveTextForm::Joined);

}  // namespace nemra
