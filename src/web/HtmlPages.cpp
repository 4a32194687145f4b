/*
 * Builds whole HTML pages as strings: a shared head, then paragraphs or list items, then a shared
 * tail. Callers pass raw text, since it is escaped here; text escaped beforehand would show its
 * references to the reader. No state is kept between calls.
 */
#include "web/HtmlPages.h"

namespace nemra::web {
namespace {

std::string Head(std::string_view title) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<link rel=\"stylesheet\" href=\"/static/app.css\">\n<title>";
    html += EscapeHtml(title);
    html += "</title>\n</head>\n<body class=\"message-page\">\n<main>\n<h1>";
    html += EscapeHtml(title);
    html += "</h1>\n";
    return html;
}

// Closes the main, body and html elements that Head leaves open, so the two must be used as a
// pair.
const char kTail[] = "<p><a href=\"/\">&#8617;</a></p>\n</main>\n</body>\n</html>\n";

}  // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    // Going byte by byte is sound for UTF-8, whose multibyte sequences contain no ASCII bytes.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string MessagePage(std::string_view heading, std::string_view message) {
    std::string html = Head(heading);
    // For "a\n\nb" (size 4) start runs 0, 2, 3, 5: the empty line at 2 adds no paragraph, and the
    // step past the end stops the loop.
    for (std::size_t start = 0; start <= message.size();) {
        std::size_t end = message.find('\n', start);
        if (end == std::string_view::npos)
            end = message.size();
        const std::string_view line = message.substr(start, end - start);
        if (!line.empty())
            html += "<p>" + EscapeHtml(line) + "</p>\n";
        start = end + 1;
    }
    return html + kTail;
}

std::string LinkListPage(std::string_view heading, const std::vector<PageLink>& links) {
    std::string html = Head(heading);
    html += "<ul class=\"links\">\n";
    for (const PageLink& link : links)
        html += "<li><a href=\"" + EscapeHtml(link.href) + "\">" + EscapeHtml(link.text) +
                "</a></li>\n";
    html += "</ul>\n";
    return html + kTail;
}

}  // namespace nemra::web
