#include "list/CatalogMatcher.h"

#include <algorithm>
#include <cstring>

#include "list/MatchText.h"

namespace nemra {
namespace {

// Big enough to amortise a scan (four times as big scans no faster), small enough to stay in the
// processor's nearest caches and to cost little memory when many searches run at once.
constexpr std::size_t kBatchBytes = 64 * 1024;

}  // namespace

CatalogMatcher::CatalogMatcher(const SearchQuery& query, std::size_t firstBatch)
    : m_query(query), m_limit(std::clamp<std::size_t>(firstBatch, 1, kLargestBatch)) {
    std::vector<const std::string*> words;
    m_leafWord.assign(query.postfix.size(), 0);
    for (std::size_t i = 0; i < query.postfix.size(); ++i) {
        const Token& token = query.postfix[i];
        if (token.kind != TOKEN_WORD)
            continue;
        const auto same = std::find_if(words.begin(), words.end(),
                                       [&](const std::string* w) { return *w == token.text; });
        m_leafWord[i] = static_cast<std::size_t>(same - words.begin());
        if (same == words.end()) {
            words.push_back(&token.text);
            m_finders.emplace_back(token.text);
        }
    }
}

bool CatalogMatcher::Add(const CatalogEntry& entry) {
    const std::string_view name = MatchName(entry);
    const std::string_view description = entry.Description();
    const std::size_t length = name.size() + 1 + description.size();
    if (m_capacity - m_size < length)
        Grow(m_size + length);
    char* out = m_text.get() + m_size;
    if (!name.empty())
        std::memcpy(out, name.data(), name.size());
    out[name.size()] = ' ';
    if (!description.empty()) {
        std::memcpy(out + name.size() + 1, description.data(), description.size());
    }
    m_size += length;
    m_ends.push_back(m_size);
    return m_ends.size() >= m_limit || m_size >= kBatchBytes;
}

void CatalogMatcher::Grow(std::size_t need) {
    // A full batch fits at once; only an entry longer than that grows the room further.
    const std::size_t capacity = std::max({m_capacity * 2, need, kBatchBytes + 4096});
    std::unique_ptr<char[]> text(new char[capacity]);
    if (m_size != 0)
        std::memcpy(text.get(), m_text.get(), m_size);
    m_text = std::move(text);
    m_capacity = capacity;
}

void CatalogMatcher::Clear() {
    m_size = 0;
    m_limit = std::min(m_limit * 2, kLargestBatch);
    m_ends.clear();
}

void CatalogMatcher::ScanWord(std::size_t word) {
    const std::size_t lanes = (m_ends.size() + 63) / 64;
    std::uint64_t* bits = m_wordBits.data() + word * lanes;
    const FoldedWordFinder& finder = m_finders[word];
    const std::size_t m = finder.WordSize();
    if (m == 0) {
        // The empty word is in every text.
        std::fill(bits, bits + lanes, ~std::uint64_t{0});
        return;
    }
    if (!finder.CanMatch())
        return;
    const char* data = m_text.get();
    const std::size_t size = m_size;
    std::size_t from = 0;
    std::size_t e = 0;
    for (;;) {
        const std::size_t p = finder.Find(data, size, from);
        if (p == FoldedWordFinder::npos)
            break;
        while (m_ends[e] <= p)
            ++e;  // the entry whose text holds position p
        // A match running into the next entry's text does not count; any later start in this
        // entry would run over as well, so either way go on with the next entry.
        if (p + m <= m_ends[e])
            bits[e / 64] |= std::uint64_t{1} << (e % 64);
        from = m_ends[e];
        if (from >= size)
            break;
    }
}

const std::vector<std::uint64_t>& CatalogMatcher::Evaluate() {
    const std::size_t count = m_ends.size();
    const std::size_t lanes = (count + 63) / 64;
    m_result.assign(lanes, 0);
    if (count == 0)
        return m_result;
    if (!m_query.postfix.empty()) {
        m_wordBits.assign(m_finders.size() * lanes, 0);
        for (std::size_t w = 0; w < m_finders.size(); ++w)
            ScanWord(w);
    }
    for (std::size_t g = 0; g < lanes; ++g) {
        const std::size_t inLane = std::min<std::size_t>(64, count - g * 64);
        const std::uint64_t all =
            inLane == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inLane) - 1;
        m_result[g] = m_query.Evaluate(
            [&](std::size_t i) { return m_wordBits[m_leafWord[i] * lanes + g]; }, all, m_stack);
    }
    return m_result;
}

}  // namespace nemra
