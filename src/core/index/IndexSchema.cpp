/*
 * Builds the terms, text heads and term generator that give the content index its format, so a
 * changed result no longer matches databases already written.
 */
#include "index/IndexSchema.h"

#include <cstdint>
#include <cstdio>

#include "index/IndexStem.h"

namespace nemra::index_schema {

std::string UniqueTerm(const std::string& key) {
    constexpr std::size_t kLongest = 200;
    if (key.size() + 1 <= kLongest)
        return "Q" + key;
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "Q#" + std::string(hex) + key.substr(0, 150);
}

std::string TextHead(std::string_view text) {
    if (text.size() <= kHeadBytes)
        return std::string(text);
    std::size_t cut = kHeadBytes;
    // A byte of the form 10xxxxxx continues a character, so a two-byte letter starting at byte
    // 65535 moves the cut from 65536 back to 65535.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut));
}

Xapian::TermGenerator MakeTermGenerator() {
    Xapian::TermGenerator generator;
    generator.set_stemmer(Xapian::Stem(new IndexStem(kStemLanguage)));
    generator.set_stemming_strategy(Xapian::TermGenerator::STEM_ALL_Z);
    return generator;
}

}  // namespace nemra::index_schema
