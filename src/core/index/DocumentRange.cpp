/*
 * Presents a run of consecutive document ids to Xapian as a posting source, stepping through them
 * by arithmetic alone.
 */
#include "index/DocumentRange.h"

#include <algorithm>

namespace nemra {

// An id of 0 is raised to 1, since 0 in m_current means not started: (0, 5) covers 1 to 5.
DocumentRange::DocumentRange(Xapian::docid first, Xapian::docid last)
    : m_first(std::max<Xapian::docid>(first, 1)), m_last(last) {}

Xapian::doccount DocumentRange::get_termfreq_min() const {
    return m_last >= m_first ? m_last - m_first + 1 : 0;
}

Xapian::doccount DocumentRange::get_termfreq_est() const {
    return get_termfreq_min();
}

Xapian::doccount DocumentRange::get_termfreq_max() const {
    return get_termfreq_min();
}

void DocumentRange::next(double) {
    m_current = m_current == 0 ? m_first : m_current + 1;
}

void DocumentRange::skip_to(Xapian::docid did, double) {
    // Never moves back: at 7 in [5, 9], a skip to 3 stays at 7.
    m_current = std::max({m_current, m_first, did});
}

bool DocumentRange::at_end() const {
    return m_current > m_last;
}

Xapian::docid DocumentRange::get_docid() const {
    return m_current;
}

void DocumentRange::init(const Xapian::Database&) {
    m_current = 0;
}

DocumentRange* DocumentRange::clone() const {
    return new DocumentRange(m_first, m_last);
}

std::string DocumentRange::name() const {
    return std::string();  // never sent to a remote database
}

}  // namespace nemra
