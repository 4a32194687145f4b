// The web reader's router and the request headers it reads, on any bytes: the first line is
// the method, the second the path, each further line one query argument (name, "=", value),
// and the last line a Range header. Nothing may crash, and whatever the router lets through
// holds only names that are UTF-8 without a NUL, within the bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "web/HttpHeaders.h"
#include "web/Route.h"
#include "web/UrlText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    nemra::web::HttpRequest request;
    std::size_t line = 0;
    for (std::size_t start = 0; start <= input.size(); ++line) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view text = input.substr(start, end - start);
        if (line == 0) {
            request.method = std::string(text);
        } else if (line == 1) {
            request.path = std::string(text);
        } else if (end == input.size()) {
            request.range = std::string(text);
        } else {
            const std::size_t equals = text.find('=');
            request.query.emplace_back(std::string(text.substr(0, equals)),
                                       equals == std::string_view::npos
                                           ? std::string()
                                           : std::string(text.substr(equals + 1)));
        }
        start = end + 1;
    }

    const nemra::web::Route route = nemra::web::RouteRequest(request);
    using nemra::web::RouteKind;
    if (route.kind != RouteKind::Refused) {
        nemra::FuzzCheck(request.method == "GET" || request.method == "HEAD");
        nemra::FuzzCheck(route.path.names.size() <= nemra::web::kMaxPathNames);
        for (const std::string& name : route.path.names)
            nemra::FuzzCheck(nemra::web::IsUtf8(name) && name.find('\0') == std::string::npos);
        nemra::FuzzCheck(nemra::web::IsUtf8(route.query) &&
                         route.query.size() <= nemra::web::kMaxSearchBytes);
    }
    if (route.kind == RouteKind::Document)
        nemra::FuzzCheck(!route.path.names.empty() && !route.path.folder);

    nemra::web::ByteRange range;
    const std::uint64_t sizes[] = {0, 1, 3000, UINT64_MAX};
    for (const std::uint64_t bodySize : sizes) {
        if (nemra::web::ParseRange(request.range, bodySize, range) == nemra::web::RangeKind::Part)
            nemra::FuzzCheck(range.first <= range.last && range.last < bodySize);
    }
    return 0;
}
