#pragma once

#include <string>

#include <xapian.h>

namespace nemra {

// The documents whose ids lie in [first, last], without weight: ANDed with a query (as
// OP_FILTER) it makes the query's answer for one part of the index, with the same weights it
// has over the whole, so that the parts can be searched at once on several threads and their
// answers merged.
class DocumentRange : public Xapian::PostingSource {
public:
    DocumentRange(Xapian::docid first, Xapian::docid last);

    Xapian::doccount get_termfreq_min() const override;
    Xapian::doccount get_termfreq_est() const override;
    Xapian::doccount get_termfreq_max() const override;
    void next(double minWeight) override;
    void skip_to(Xapian::docid did, double minWeight) override;
    bool at_end() const override;
    Xapian::docid get_docid() const override;
    void init(const Xapian::Database& db) override;
    DocumentRange* clone() const override;
    std::string name() const override;

private:
    Xapian::docid m_first;
    Xapian::docid m_last;
    Xapian::docid m_current = 0;  // 0: before the first
};

}  // namespace nemra
