#pragma once

#include <string>

#include <xapian.h>

namespace nemra {

// The stemmer of the content index and of its queries: a word's ё is read as е (Ё as Е)
// before it is stemmed, since most people type е for both, so that "еще" finds "ещё" and the
// other way round. Words come as UTF-8.
class IndexStem : public Xapian::StemImplementation {
public:
    explicit IndexStem(const std::string& language) : m_stem(language) {}
    std::string operator()(const std::string& word) override;
    std::string get_description() const override;

    // `word` with ё and Ё written as е and Е.
    static std::string FoldYo(std::string word);

private:
    Xapian::Stem m_stem;
};

}  // namespace nemra
