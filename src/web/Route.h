#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/HttpRequest.h"

namespace nemra::web {

// Bounds on what one request may ask for. Every address of the catalog fits well inside them.
constexpr std::size_t kMaxTargetBytes = 8192;  // the path and the query together, encoded
constexpr std::size_t kMaxPathNames = 300;     // names in one catalog path
constexpr std::size_t kMaxSearchBytes = 1000;  // a search text, UTF-8
constexpr std::size_t kMaxSearchWords = 32;    // words and phrases of one search text
constexpr std::size_t kMaxSearchDepth = 16;    // parentheses open at once
constexpr std::size_t kMaxPageRows = 1000;     // rows of one page of catalog search results
constexpr std::size_t kMaxTextPageRows = 100;  // rows of one page of content search results

enum class RouteKind {
    Page,          // the page: "/", "/folder/PATH", "/file/PATH", "/complex/N"
    Asset,         // "/static/NAME": the page's scripts, styles and pictures
    ApiInfo,       // "/api/info": the catalog's title and what the page shows before a choice
    ApiFolder,     // "/api/folder/PATH": a folder's subfolders and files
    ApiComplexes,  // "/api/complexes": the category table as the tree shows it
    ApiComplex,    // "/api/complex/N": the files of a complex
    ApiSearch,     // "/api/search?q=…[&text=1][&from=N][&count=N]"
    ApiNext,       // "/api/next?q=…[&text=1][&after=PATH]"
    Document,      // "/doc/PATH[?entry=N]": the document itself
    Refused,       // answered with `status` and the message of `refusal`
};

// What a page address shows.
enum class PageView { Folder, File, Complex };

// Why a request is refused before anything is looked up.
enum class Refusal {
    NotFound,    // no such address (404)
    BadAddress,  // a malformed escape, a NUL, text that is not UTF-8, a bad number (400)
    TooLong,     // the address or the search text is longer than the bounds (414, 400)
    TooComplex,  // a search text with too many words or parentheses (400)
    BadMethod,   // anything but GET and HEAD (405)
};

// A path of the catalog below its root, as an address spells it: names joined by "/", each
// percent-encoded UTF-8. The root is the empty path.
struct AddressPath {
    std::vector<std::string> names;  // decoded UTF-8
    bool folder = false;             // it ended in "/" (or is empty): it names a folder
};

// A request taken apart. Only the fields of its kind are set.
struct Route {
    RouteKind kind = RouteKind::Refused;
    int status = 404;
    Refusal refusal = Refusal::NotFound;
    PageView view = PageView::Folder;
    AddressPath path;  // Page (folder or file), ApiFolder, Document
    std::string asset;
    int complex = 0;    // Page (complex), ApiComplex
    std::string query;  // the search text, UTF-8, as typed (Page, ApiSearch, ApiNext)
    bool text = false;  // content search
    std::size_t from = 0;
    std::size_t count = 0;  // 0: the default page size
    std::optional<AddressPath> after;
    std::optional<std::size_t> entry;  // the entry of an archive to send
};

// Parses a catalog path of an address: "/"-separated names, each percent-decoded; a trailing
// "/" marks a folder. Nothing when an escape is malformed, a name holds a NUL or is not UTF-8,
// or there are more names than kMaxPathNames.
std::optional<AddressPath> ParseAddressPath(std::string_view encoded);

// Where a request goes. Reads only the request: nothing is looked up in the catalog, nothing on
// disk, so any bytes at all are safe to hand it.
Route RouteRequest(const HttpRequest& request);

}  // namespace nemra::web
