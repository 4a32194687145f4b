/*
 * Turns a request into a Route by matching its path against fixed addresses and checking the
 * arguments each one takes. RouteRequest first refuses wrong methods and oversized targets, then
 * tries the addresses in turn; small lambdas fill one shared Route and return a copy of it. A
 * failure at any step returns a fresh refused Route instead, so callers that go on working with a
 * result check its kind first. Path pieces and argument values arrive percent-encoded and are
 * decoded here, after they have been split.
 */
#include "web/Route.h"

#include <cstdint>
#include <limits>

#include "list/SearchQuery.h"
#include "web/UrlText.h"

namespace nemra::web {
namespace {

// Starts from a fresh Route, so nothing half filled by an earlier step reaches the answer.
Route Refuse(Refusal refusal) {
    Route route;
    route.kind = RouteKind::Refused;
    route.refusal = refusal;
    switch (refusal) {
        case Refusal::NotFound:
            route.status = 404;
            break;
        case Refusal::BadAddress:
        case Refusal::TooComplex:
            route.status = 400;
            break;
        case Refusal::TooLong:
            route.status = 414;
            break;
        case Refusal::BadMethod:
            route.status = 405;
            break;
    }
    return route;
}

// `path` without `prefix`, when it starts with it followed by "/" or by nothing.
std::optional<std::string_view> Below(std::string_view path, std::string_view prefix) {
    if (path.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    // "/folder" and "/folder/" both leave an empty rest and "/folder/a" leaves "a", while
    // "/folders" fails the check for "/" below.
    std::string_view rest = path.substr(prefix.size());
    if (rest.empty())
        return rest;
    if (rest.front() != '/')
        return std::nullopt;
    return rest.substr(1);
}

// A whole decimal number, optionally negative, within [low, high].
std::optional<long long> ParseNumber(std::string_view text, long long low, long long high) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Twelve digits at most keep the sum far inside a long long, so the loop needs no overflow
    // check. Leading zeros count towards the twelve, and a lone "-" is refused as empty.
    if (text.empty() || text.size() > 12)
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

bool IsAssetName(std::string_view name) {
    // Neither "/" nor "%" is among the allowed characters and a leading dot is refused, so a name
    // cannot spell a path. The name is compared as sent, without decoding.
    if (name.empty() || name.size() > 64 || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// The first value of the query argument `name`, decoded; the outer optional is empty when the
// argument is absent, the inner one when its value cannot be decoded.
std::optional<std::optional<std::string>> Argument(const HttpRequest& request,
                                                   std::string_view name) {
    for (const auto& [key, value] : request.query) {
        if (key == name)
            return PercentDecode(value, true);
    }
    return std::nullopt;
}

// Fills the search arguments of `route` from the request; a refusal when they are unusable.
std::optional<Refusal> ReadSearch(const HttpRequest& request, bool pageRows, Route& route) {
    // An absent `q` is refused, but an empty one passes this check.
    const auto q = Argument(request, "q");
    if (!q)
        return Refusal::BadAddress;
    if (!*q || !IsUtf8(**q))
        return Refusal::BadAddress;
    route.query = **q;
    // Counted in decoded bytes, not letters: Cyrillic takes two bytes a letter in UTF-8, so 500
    // such letters reach the bound.
    if (route.query.size() > kMaxSearchBytes)
        return Refusal::TooLong;
    // The cost of a search grows with its words, and the parser's work with its nesting: both
    // are bounded before anything runs. The separators are ASCII, so the UTF-8 text splits
    // into the same tokens as its code page 1251 form.
    std::size_t words = 0;
    std::size_t depth = 0;
    std::size_t cursor = 0;
    std::string token;
    for (;;) {
        const TokenKind kind = SearchQuery::NextToken(route.query, cursor, token);
        if (kind == TOKEN_END)
            break;
        // The 32nd word still passes and the 33rd is refused.
        if (kind == TOKEN_WORD && ++words > kMaxSearchWords)
            return Refusal::TooComplex;
        if (kind == TOKEN_OPEN && ++depth > kMaxSearchDepth)
            return Refusal::TooComplex;
        // A closing parenthesis with none open is passed over, since the unsigned depth would wrap
        // around below zero. Depth counts those open at once, so "(a) (b)" never goes past 1.
        if (kind == TOKEN_CLOSE && depth > 0)
            --depth;
    }
    if (const auto text = Argument(request, "text")) {
        if (!*text)
            return Refusal::BadAddress;
        // "text=1" turns content search on; "text=0" and "text=" leave it off, and so does leaving
        // the argument out.
        route.text = **text != "0" && !(*text)->empty();
    }
    if (pageRows) {
        if (const auto from = Argument(request, "from")) {
            const auto value = *from ? ParseNumber(**from, 0, 999'999'999) : std::nullopt;
            if (!value)
                return Refusal::BadAddress;
            route.from = static_cast<std::size_t>(*value);
        }
        if (const auto count = Argument(request, "count")) {
            // The bound depends on route.text, so `text` has to be read before `count`: count=500
            // is accepted for a catalog search and refused for a content search.
            const long long most = route.text ? kMaxTextPageRows : kMaxPageRows;
            const auto value = *count ? ParseNumber(**count, 1, most) : std::nullopt;
            if (!value)
                return Refusal::BadAddress;
            route.count = static_cast<std::size_t>(*value);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<AddressPath> ParseAddressPath(std::string_view encoded) {
    AddressPath path;
    // An empty path is the root: a folder without names. Without this early return the loop below
    // would add one empty name.
    if (encoded.empty()) {
        path.folder = true;
        return path;
    }
    if (encoded.back() == '/') {
        path.folder = true;
        encoded.remove_suffix(1);
    }
    for (std::size_t start = 0;;) {
        const std::size_t slash = encoded.find('/', start);
        const std::string_view piece =
            encoded.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Decoding comes after the split, so an escaped slash stays inside its name: "a/b%2Fc/"
        // gives the names "a" and "b/c" and marks a folder.
        std::optional<std::string> name = PercentDecode(piece, false);
        // The count is checked before the name is added, so exactly kMaxPathNames names pass and
        // one more is refused.
        if (!name || !IsUtf8(*name) || path.names.size() == kMaxPathNames)
            return std::nullopt;
        path.names.push_back(std::move(*name));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return path;
}

Route RouteRequest(const HttpRequest& request) {
    if (request.method != "GET" && request.method != "HEAD")
        return Refuse(Refusal::BadMethod);
    std::size_t target = request.path.size();
    // The 2 stands for the "=" and the "?" or "&" of each argument: "/api/search?q=abc" gives 11 +
    // 1 + 3 + 2 = 17, its full length.
    for (const auto& [key, value] : request.query)
        target += key.size() + value.size() + 2;
    if (target > kMaxTargetBytes)
        return Refuse(Refusal::TooLong);
    const std::string_view path = request.path;
    if (path.empty() || path.front() != '/')
        return Refuse(Refusal::BadAddress);

    Route route;
    // Works on the shared `route`, so fields set before the call, such as the view, are in the
    // copy returned.
    const auto withPath = [&](RouteKind kind, std::string_view encoded) {
        std::optional<AddressPath> parsed = ParseAddressPath(encoded);
        if (!parsed)
            return Refuse(Refusal::BadAddress);
        route.kind = kind;
        route.path = std::move(*parsed);
        return route;
    };
    // A file's path: a folder's is no address of these.
    const auto withFile = [&](RouteKind kind, std::string_view encoded) {
        Route r = withPath(kind, encoded);
        // The kind is compared first so that a refusal from withPath goes through with its own
        // reason. An empty path counts as a folder, so "/file" alone is answered as not found.
        if (r.kind == kind && (r.path.folder || r.path.names.empty()))
            return Refuse(Refusal::NotFound);
        return r;
    };
    const auto withComplex = [&](RouteKind kind, std::string_view number) {
        // A complex number has to fit in 16 signed bits, -32768 to 32767. An empty rest, as in
        // "/complex", is no number and so a bad address.
        const auto value = ParseNumber(number, std::numeric_limits<std::int16_t>::min(),
                                       std::numeric_limits<std::int16_t>::max());
        if (!value)
            return Refuse(Refusal::BadAddress);
        route.kind = kind;
        route.view = PageView::Complex;
        route.complex = static_cast<int>(*value);
        return route;
    };
    const auto withSearch = [&](RouteKind kind, bool pageRows) {
        route.kind = kind;
        if (const auto refusal = ReadSearch(request, pageRows, route))
            return Refuse(*refusal);
        return route;
    };

    if (path == "/") {
        route.kind = RouteKind::Page;
        route.path.folder = true;
        return route;
    }
    if (const auto rest = Below(path, "/folder")) {
        route.view = PageView::Folder;
        Route r = withPath(RouteKind::Page, *rest);
        // The address says it is a folder, so "/folder/a" and "/folder/a/" give the same route.
        r.path.folder = true;
        return r;
    }
    if (const auto rest = Below(path, "/file")) {
        route.view = PageView::File;
        return withFile(RouteKind::Page, *rest);
    }
    if (const auto rest = Below(path, "/complex"))
        return withComplex(RouteKind::Page, *rest);
    if (const auto rest = Below(path, "/static")) {
        if (!IsAssetName(*rest))
            return Refuse(Refusal::NotFound);
        route.kind = RouteKind::Asset;
        route.asset = std::string(*rest);
        return route;
    }
    if (path == "/api/info") {
        route.kind = RouteKind::ApiInfo;
        return route;
    }
    if (const auto rest = Below(path, "/api/folder")) {
        Route r = withPath(RouteKind::ApiFolder, *rest);
        r.path.folder = true;
        return r;
    }
    if (path == "/api/complexes") {
        route.kind = RouteKind::ApiComplexes;
        return route;
    }
    // "/api/complexes" cannot be taken for this address, because Below wants "/" or the end right
    // after the prefix.
    if (const auto rest = Below(path, "/api/complex"))
        return withComplex(RouteKind::ApiComplex, *rest);
    if (path == "/api/search")
        return withSearch(RouteKind::ApiSearch, true);
    if (path == "/api/next") {
        // With pageRows false, `from` and `count` are not read here, so even malformed values for
        // them do not matter.
        Route r = withSearch(RouteKind::ApiNext, false);
        if (r.kind != RouteKind::ApiNext)
            return r;
        if (const auto after = Argument(request, "after")) {
            // The value is decoded twice: once as a query argument and again name by name as a
            // path. A slash inside a name therefore has to arrive as "%252F", which becomes "%2F"
            // first and "/" only after the split.
            std::optional<AddressPath> parsed =
                *after ? ParseAddressPath(**after) : std::optional<AddressPath>();
            if (!parsed)
                return Refuse(Refusal::BadAddress);
            r.after = std::move(*parsed);
        }
        return r;
    }
    if (const auto rest = Below(path, "/api/text")) {
        Route r = withFile(RouteKind::ApiText, *rest);
        if (r.kind != RouteKind::ApiText)
            return r;
        // Without a search text nothing is marked.
        if (Argument(request, "q")) {
            // A `q` that is present has to pass the same checks as in a search, although the
            // address works without one.
            if (const auto refusal = ReadSearch(request, false, r))
                return Refuse(*refusal);
        }
        return r;
    }
    if (const auto rest = Below(path, "/doc")) {
        Route r = withFile(RouteKind::Document, *rest);
        if (r.kind != RouteKind::Document)
            return r;
        // Without the argument `entry` stays empty, which is different from entry 0.
        if (const auto entry = Argument(request, "entry")) {
            const auto value = *entry ? ParseNumber(**entry, 0, 999'999) : std::nullopt;
            if (!value)
                return Refuse(Refusal::BadAddress);
            r.entry = static_cast<std::size_t>(*value);
        }
        return r;
    }
    return Refuse(Refusal::NotFound);
}

}  // namespace nemra::web
