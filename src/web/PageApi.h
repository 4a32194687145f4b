#pragma once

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
};

}  // namespace nemra::web
