/*
 * Searches raw text for a folded word without folding the text first. A table built once holds the
 * fold of every byte and, in reverse, the bytes that fold to it; the constructor uses the reverse
 * part to rule out impossible words and to pick two filter positions. Find then tests sixteen
 * starts at a time where SSE2 is available, confirms the candidates with MatchesAt, and takes the
 * remaining starts one by one.
 */
#include "list/FoldedWordFinder.h"

#include <array>
#include <cstring>

#include "text/CaseFolding.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define NEMRA_FIND_SSE2 1
#endif

namespace nemra {
namespace {

struct FoldTables {
    std::array<unsigned char, 256> fold{};
    // For every byte c: how many bytes fold to c, and the first two of them.
    std::array<unsigned char, 256> count{};
    std::array<std::array<unsigned char, 2>, 256> sources{};

    FoldTables() {
        for (int b = 0; b < 256; ++b) {
            const unsigned char c = SearchFoldCp1251(static_cast<unsigned char>(b));
            fold[static_cast<size_t>(b)] = c;
            unsigned char& n = count[c];
            // Two sources are stored at most, but the count goes on, so the constructor can tell a
            // byte with more and keep it out of the filter.
            if (n < 2)
                sources[c][n] = static_cast<unsigned char>(b);
            ++n;
        }
    }
};

const FoldTables& Tables() {
    // Built on first use and kept until the program ends, so the m_fold pointer held by finders
    // stays valid.
    static const FoldTables tables;
    return tables;
}

#if NEMRA_FIND_SSE2
// v must not be 0, for which neither intrinsic defines a result; Find calls this only while its
// mask has a bit set.
inline int CountTrailingZeros(unsigned v) {
#if defined(_MSC_VER) && !defined(__clang__)
    unsigned long index;
    _BitScanForward(&index, v);
    return static_cast<int>(index);
#else
    return __builtin_ctz(v);
#endif
}
#endif

}  // namespace

FoldedWordFinder::FoldedWordFinder(std::string_view word)
    : m_word(word), m_fold(Tables().fold.data()) {
    if (m_word.empty())
        return;
    const FoldTables& t = Tables();
    const auto byteAt = [&](std::size_t j) { return static_cast<unsigned char>(m_word[j]); };
    bool found = false;
    for (std::size_t j = 0; j < m_word.size(); ++j) {
        const unsigned char c = byteAt(j);
        if (t.count[c] == 0) {
            m_possible = false;
            return;
        }
        if (t.count[c] <= 2) {
            if (!found)
                m_firstAt = j;
            m_lastAt = j;
            found = true;
        }
    }
    m_filtered = found;
    const auto sourcesOf = [&](unsigned char c, unsigned char out[2]) {
        out[0] = t.sources[c][0];
        out[1] = t.count[c] == 2 ? t.sources[c][1] : t.sources[c][0];
    };
    sourcesOf(byteAt(m_firstAt), m_first);
    sourcesOf(byteAt(m_lastAt), m_last);
}

bool FoldedWordFinder::MatchesAt(const unsigned char* text) const {
    const unsigned char* fold = m_fold;
    const unsigned char* word = reinterpret_cast<const unsigned char*>(m_word.data());
    for (std::size_t j = 0; j < m_word.size(); ++j) {
        if (fold[text[j]] != word[j])
            return false;
    }
    return true;
}

std::size_t FoldedWordFinder::Find(const char* data, std::size_t size, std::size_t from) const {
    const std::size_t m = m_word.size();
    if (m == 0)
        return from <= size ? from : npos;
    // size < m is tested first, since size - m would otherwise wrap round to a huge number.
    if (!m_possible || size < m || from > size - m)
        return npos;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data);
    const std::size_t last = size - m;  // the last possible start
    std::size_t i = from;
#if NEMRA_FIND_SSE2
    // Sixteen starts at a time: keep those whose bytes at the two filter positions fit, then
    // check the rest. Every load stays inside [i, i + m - 1 + 16) and i + 15 <= last, so inside
    // the text.
    const std::size_t a = m_firstAt;
    const std::size_t b = m_lastAt;
    const __m128i f0 = _mm_set1_epi8(static_cast<char>(m_first[0]));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(m_first[1]));
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(m_last[0]));
    const __m128i l1 = _mm_set1_epi8(static_cast<char>(m_last[1]));
    // Testing i <= last first keeps the unsigned last - i from wrapping. For a 3-byte word in 20
    // bytes, last is 17: from 0, one block covers starts 0 to 15, then 17 - 16 is below 15 and the
    // loop further down takes 16 and 17.
    while (m_filtered && i <= last && last - i >= 15) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + b));
        const __m128i hit =
            _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, f0), _mm_cmpeq_epi8(x, f1)),
                          _mm_or_si128(_mm_cmpeq_epi8(y, l0), _mm_cmpeq_epi8(y, l1)));
        // Bit k stands for start i + k, so taking the lowest set bit first returns the earliest
        // match.
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        while (mask != 0) {
            const std::size_t p = i + static_cast<std::size_t>(CountTrailingZeros(mask));
            if (MatchesAt(text + p))
                return p;
            mask &= mask - 1;
        }
        i += 16;
    }
#endif
    const unsigned char* fold = m_fold;
    const unsigned char first = static_cast<unsigned char>(m_word.front());
    // Also takes every start from `from` on when the word has no filter position.
    for (; i <= last; ++i) {
        if (fold[text[i]] == first && MatchesAt(text + i))
            return i;
    }
    return npos;
}

}  // namespace nemra
