#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "web/DocumentSender.h"
#include "web/HttpRequest.h"
#include "web/HttpResponse.h"
#include "web/LibraryHolder.h"
#include "web/MimeDatabase.h"
#include "web/Route.h"

namespace nemra::web {

// From a request to its answer, with no network in between (the server feeds it, and so can
// a test): the route, the library of the moment, the answer, and the headers every answer
// carries. Never throws; a failure is answered with a short page and logged.
class RequestHandler {
public:
    struct Limits {
        unsigned unpacksAtOnce = 4;
        std::chrono::milliseconds unpackWait{10000};
    };
    RequestHandler(LibraryHolder& holder, const MimeDatabase& mime, Limits limits,
                   std::function<void(const std::string&)> log);

    HttpResponse Handle(const HttpRequest& request);
    HttpResponse Handle(const HttpRequest& request, const Route& route);

    // Whether answering may take long enough to be done away from the server's own threads:
    // a document, or a search whose answer is not kept already.
    bool MayTakeLong(const Route& route) const;

private:
    HttpResponse Answer(const HttpRequest& request, const Route& route);
    HttpResponse Page(const Library& library, const Route& route);
    HttpResponse Asset(const HttpRequest& request, const Route& route);

    LibraryHolder& m_holder;
    std::function<void(const std::string&)> m_log;
    DocumentSender m_documents;
    std::string m_page;  // the page's HTML with its labels filled in
    std::map<std::string, std::string> m_assetTags;
};

}  // namespace nemra::web
