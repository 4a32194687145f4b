/*
 * Answers repeated words from a map and passes the others to the wrapped stemmer.
 */
#include "index/StemCache.h"

#include "index/IndexStem.h"

namespace nemra {

StemCache::StemCache(const std::string& language) : m_stem(new IndexStem(language)) {}

std::string StemCache::operator()(const std::string& word) {
    const auto known = m_stems.find(word);
    if (known != m_stems.end())
        return known->second;
    // Emptying before the insertion keeps the map at no more than kMostWords entries; forgotten
    // words are simply stemmed again.
    if (m_stems.size() >= kMostWords)
        m_stems.clear();
    std::string stem = m_stem(word);
    m_stems.emplace(word, stem);
    return stem;
}

std::string StemCache::get_description() const {
    return "StemCache(" + m_stem.get_description() + ")";
}

}  // namespace nemra
