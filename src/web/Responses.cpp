#include "web/Responses.h"

#include "web/HtmlPages.h"
#include "web/JsonWriter.h"
#include "web/ReaderTexts.h"

namespace nemra::web {

HttpResponse HtmlResponse(int status, std::string html) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(html);
    response.AddHeader("Content-Type", "text/html; charset=utf-8");
    response.AddHeader("Cache-Control", "no-cache");
    return response;
}

HttpResponse JsonResponse(int status, std::string json) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(json);
    response.AddHeader("Content-Type", "application/json; charset=utf-8");
    response.AddHeader("Cache-Control", "no-cache");
    return response;
}

HttpResponse ErrorResponse(int status, const std::string& message, bool json) {
    if (json) {
        JsonWriter out;
        out.BeginObject().Key("status").Number(status).Key("message").String(message).EndObject();
        return JsonResponse(status, out.Take());
    }
    return HtmlResponse(status, MessagePage(StatusHeading(status), message));
}

}  // namespace nemra::web
