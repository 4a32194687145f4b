#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <xapian.h>

// How a catalogued file is kept in the content index (a Xapian database). One document per
// file present on disk:
// - its identity, the unique term UniqueTerm(key);
// - the terms of its name, its description and its text, stemmed for Russian with positions
//   ("Z" + stem, ё read as е: IndexStem), so that a word finds its forms and a phrase its
//   words in order; a gap of
//   kFieldGap positions between the three keeps a phrase from running from one into the next;
// - the values below, and the text itself as the document's data, for the snippets.
// Text, names and keys are UTF-8.
namespace nemra::index_schema {

enum Slot : Xapian::valueno {
    kKey = 0,          // the path below the library (IndexSource::key)
    kSize = 1,         // the file's size in bytes, decimal
    kModified = 2,     // its modification time, nanoseconds since 1970, decimal
    kStatus = 3,       // ExtractStatusName of its extraction
    kReason = 4,       // why it is not (wholly) indexed; empty when it is
    kName = 5,         // the file's name
    kDescription = 6,  // its description
    kTextBytes = 7,    // how many bytes of text it gave, decimal
    kArchive = 8,      // "1" for an archive, whose text is that of its entries
    kHead = 9,         // of a text longer than kHeadFrom bytes, TextHead: the beginning of a
                       // long text read without the whole (which comes decompressed at once)
};

constexpr std::size_t kHeadFrom = std::size_t{1} << 20;
constexpr std::size_t kHeadBytes = std::size_t{64} << 10;

constexpr Xapian::termpos kFieldGap = 100;
constexpr const char* kStemLanguage = "russian";

// What the index format is; a database that says otherwise is rebuilt from the start.
constexpr const char* kFormatKey = "nemra.format";
constexpr const char* kFormat = "2";  // 2: ё read as е

// The first kHeadBytes of UTF-8 `text`, or fewer so as to end where a character begins.
std::string TextHead(std::string_view text);

// Xapian refuses terms longer than 245 bytes: a longer key is kept as its first bytes and a
// fingerprint of the whole, which the value kKey then confirms.
std::string UniqueTerm(const std::string& key);

// A TermGenerator set up as the index and the queries need it: IndexStem for Russian, stemmed
// terms with positions.
Xapian::TermGenerator MakeTermGenerator();

}  // namespace nemra::index_schema
