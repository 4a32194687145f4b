#pragma once

#include <string>
#include <string_view>

#include "catalog/BlockOutput.h"
#include "catalog/Catalog.h"

// The two listings written beside the catalog file on every save: a text listing in code page
// 866 and an RTF listing laid out as one table per folder. Both show the folders below the root
// in the order of `folders`, each with its files in name order, and end their lines with "\r\n"
// wherever a "\n" is written (as a text-mode stream does).
namespace nemra {

// A file's name as the text listing shows it: without ".exe" or ".rar", cut before a "(" that
// is not the first byte, trailing blanks removed.
std::string ListingName(std::string_view name);
// The same as a view into `name`.
std::string_view ListingNameView(std::string_view name);
// The name without a trailing ".exe" (any case); ".rar" is kept.
std::string StripExe(std::string_view name);
// The same as a view into `name`, for callers that only measure or compare it.
std::string_view StripExeView(std::string_view name);
// RTF text for catalog bytes: "\\", "{" and "}" escaped, digits and "A".."z" as they are, every
// other byte as "\\'" and two lowercase hexadecimal digits.
std::string RtfEscape(std::string_view text);

// The bytes of the text listing; `fileLines`, when given, receives the number of file lines.
std::string TextListing(const Catalog& catalog, int* fileLines = nullptr);
// The bytes of the RTF listing.
std::string RtfListing(const Catalog& catalog);

// The same bytes handed to `out` as they are made (not flushed); the text listing returns the
// number of file lines.
int WriteTextListing(const Catalog& catalog, BlockOutput& out);
void WriteRtfListing(const Catalog& catalog, BlockOutput& out);

// Write the listing to `path` safely: it replaces the old one whole or not at all, though it
// is not flushed to the disk (it is made again on every save and never read back). A listing
// that cannot be written is skipped: the text listing then returns 0 (else the number of file
// lines), the RTF listing false.
int WriteTextListing(const Catalog& catalog, const std::string& path);
bool WriteRtfListing(const Catalog& catalog, const std::string& path);

// `catalogPath` with the extension of its last component replaced by `extension` (".txt");
// a name without extension gets it appended.
std::string ListingPath(const std::string& catalogPath, std::string_view extension);

}  // namespace nemra
