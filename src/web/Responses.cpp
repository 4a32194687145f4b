#include "web/Responses.h"

#include "present/ServerMessages.h"
#include "text/Encoding.h"
#include "web/HtmlPages.h"
#include "web/JsonWriter.h"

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

std::string PageText(const Message& message) {
    return MessageText(message, &SanitizeUtf8);
}

HttpResponse ErrorResponse(int status, const Message& reason, bool json) {
    const std::string message = PageText(reason);
    if (json) {
        JsonWriter out;
        out.BeginObject().Key("status").Number(status).Key("message").String(message).EndObject();
        return JsonResponse(status, out.Take());
    }
    return HtmlResponse(status, MessagePage(StatusHeading(status), message));
}

}  // namespace nemra::web
