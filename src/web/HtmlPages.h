#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The few pages the server writes itself: an error, the list of an archive's documents. Every
// text in them is escaped: nothing from a catalog or an archive is ever taken as markup.
namespace nemra::web {

// `text` (UTF-8) with "&", "<", ">", '"' and "'" written as character references.
std::string EscapeHtml(std::string_view text);

// A short page with a heading and a message; each line of the message is a paragraph.
std::string MessagePage(std::string_view heading, std::string_view message);

// A page that offers the documents of an archive, each as a link.
struct PageLink {
    std::string text;  // UTF-8
    std::string href;  // an address made by the server, percent-encoded
};
std::string LinkListPage(std::string_view heading, const std::vector<PageLink>& links);

}  // namespace nemra::web
