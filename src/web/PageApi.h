#pragma once

#include <memory>
#include <optional>
#include <string>

#include "web/HttpResponse.h"
#include "web/Library.h"
#include "web/Route.h"

namespace nemra::web {

// The JSON answers of the API under /api/, each made from one library and the route alone:
// nothing is kept between requests but answers in the library's cache. Every text in them is
// what the window shows in the same place, and reaches the page as a JSON string, to be shown
// as text.
class PageApi {
public:
    static HttpResponse Info(const Library& library);
    static HttpResponse Folder(const Library& library, const AddressPath& path);
    static HttpResponse Complexes(const Library& library);
    static HttpResponse Complex(const Library& library, int number);
    static HttpResponse Search(const Library& library, const Route& route);
    static HttpResponse Next(const Library& library, const Route& route);

    // The key under which the library's cache keeps the answer to a route; none for a route
    // whose answer is not kept (or is an error).
    static std::optional<std::string> CacheKeyOf(const Route& route);

private:
    static std::shared_ptr<const std::string> FolderBody(const CatalogFolder& folder);
    static std::shared_ptr<const std::string> ComplexBody(const Library& library, int number);
    static std::shared_ptr<const std::string> CatalogSearchBody(const Library& library,
                                                                const Route& route,
                                                                const std::string& text);
    // Null, with `failure` set, when the index cannot be read.
    static std::shared_ptr<const std::string> TextSearchBody(const Library& library,
                                                             const Route& route,
                                                             const std::string& text,
                                                             std::optional<HttpResponse>& failure);
    static std::shared_ptr<const std::string> NextBody(const Library& library, const Route& route,
                                                       const std::string& text,
                                                       std::optional<HttpResponse>& failure);
};

}  // namespace nemra::web
