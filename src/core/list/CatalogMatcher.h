#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatalogEntry.h"
#include "list/FoldedWordFinder.h"
#include "list/SearchQuery.h"

namespace nemra {

// Tests many entries against one query, with the same answers as EntryMatches for each.
//
// Entries are taken in batches: Add copies an entry's raw match text (name part, blank,
// description) into one buffer, and Evaluate scans that buffer once per distinct word,
// folding case on the fly, then evaluates the query on 64 entries at a time. Nothing is kept
// from one batch to the next, so an answer always reflects the entries as they are when
// they are added; there is no cache that a change of a name or description could outdate.
class CatalogMatcher {
public:
    // The query must outlive the matcher. The first batch is full after `firstBatch`
    // entries, and each batch after a Clear is twice as big as the one before, up to the
    // largest size: a scan that may stop at its first match starts small.
    explicit CatalogMatcher(const SearchQuery& query, std::size_t firstBatch = kLargestBatch);

    static constexpr std::size_t kLargestBatch = 1024;

    // Adds an entry to the batch. Returns true when the batch is full and should be
    // evaluated before more entries are added (adding more is allowed, only slower).
    bool Add(const CatalogEntry& entry);

    std::size_t Count() const { return m_ends.size(); }

    // Evaluates the batch: bit i % 64 of word i / 64 tells whether the i-th entry added since
    // the last Clear matches. Valid until the next Add or Clear.
    const std::vector<std::uint64_t>& Evaluate();

    static bool IsSet(const std::vector<std::uint64_t>& bits, std::size_t i) {
        return ((bits[i / 64] >> (i % 64)) & 1) != 0;
    }

    // Empties the batch (and lets the next one grow).
    void Clear();

private:
    void ScanWord(std::size_t word);
    void Grow(std::size_t need);

    const SearchQuery& m_query;
    std::vector<FoldedWordFinder> m_finders;  // one per distinct word of the query
    std::vector<std::size_t> m_leafWord;      // postfix index -> index into m_finders
    // The raw match texts back to back, in [0, m_size) of m_capacity bytes. Not a vector: the
    // room is written before it is read, and zeroing it first would cost as much as the copy.
    std::unique_ptr<char[]> m_text;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_limit;                    // entries in a full batch
    std::vector<std::size_t> m_ends;        // end of each entry's text in m_text
    std::vector<std::uint64_t> m_wordBits;  // per word, one bit per entry
    std::vector<std::uint64_t> m_result;
    std::vector<std::uint64_t> m_stack;
};

}  // namespace nemra
