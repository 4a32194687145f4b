#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include <xapian.h>

namespace nemra {

// The index's stemmer (IndexStem), remembering its answers. A snippet stems every word of its
// document's text, and the words of a library repeat: most are then looked up rather than stemmed.
// Like any Xapian object, one is used by one thread at a time.
class StemCache : public Xapian::StemImplementation {
public:
    explicit StemCache(const std::string& language);
    std::string operator()(const std::string& word) override;
    std::string get_description() const override;

private:
    static constexpr std::size_t kMostWords = 200000;  // then it starts afresh
    Xapian::Stem m_stem;                               // an IndexStem
    std::unordered_map<std::string, std::string> m_stems;
};

}  // namespace nemra
