#include "cli/ProgressLine.h"

#include <string>

namespace nemra::cli {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(100);
constexpr std::string_view kCut = "…";

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters (code points) of UTF-8 text.
std::size_t Width(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        n += IsContinuation(c) ? 0 : 1;
    return n;
}

// The byte offset after the first `count` characters of `text`.
std::size_t Skip(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (; i < text.size() && count > 0; --count) {
        do {
            ++i;
        } while (i < text.size() && IsContinuation(text[i]));
    }
    return i;
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::size_t columns)
    : m_out(out), m_columns(columns > 1 ? columns : 80) {}

void ProgressLine::Show(std::string_view status, std::string_view subject) {
    const auto now = std::chrono::steady_clock::now();
    if (m_shown && now - m_last < kInterval)
        return;
    m_last = now;

    // The last column stays free: some terminals wrap as soon as it is written.
    const std::size_t room = m_columns - 1;
    std::string line;
    const std::size_t statusWidth = Width(status);
    const std::size_t subjectWidth = Width(subject);
    std::size_t width = statusWidth + subjectWidth;
    if (statusWidth >= room) {
        line = status.substr(0, Skip(status, room));
        width = room;
    } else if (width > room) {
        // Keep the end of the subject (the current folder's own name), marked as cut.
        line = status;
        line += kCut;
        line += subject.substr(Skip(subject, subjectWidth - (room - statusWidth - 1)));
        width = room;
    } else {
        line = status;
        line += subject;
    }
    m_out << '\r' << line;
    if (width < m_shownWidth)
        m_out << std::string(m_shownWidth - width, ' ');
    m_out.flush();
    m_shownWidth = width;
    m_shown = true;
}

void ProgressLine::Clear() {
    if (!m_shown)
        return;
    m_out << '\r' << std::string(m_shownWidth, ' ') << '\r';
    m_out.flush();
    m_shown = false;
    m_shownWidth = 0;
}

}  // namespace nemra::cli
