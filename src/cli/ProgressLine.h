#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace nemra::cli {

// One line of progress on a terminal: each text overwrites the last one in place ("\r", then
// blanks over what is left of a longer line), and Clear leaves the line empty again. The line
// never wraps: what does not fit is cut from the left of the subject. A new text is shown at
// most ten times a second, so that a fast walk does not flood a slow terminal; the first is
// shown at once.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, std::size_t columns);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `status` then `subject` on the line; printable UTF-8 without line breaks.
    void Show(std::string_view status, std::string_view subject);
    void Clear();

private:
    std::ostream& m_out;
    std::size_t m_columns;
    std::size_t m_shownWidth = 0;  // characters on the line now
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_last;
};

}  // namespace nemra::cli
