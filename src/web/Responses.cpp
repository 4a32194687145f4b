/*
 * Builds HTML and JSON answers whose whole body is in memory, through one helper that sets the
 * status and the same two headers. ErrorResponse turns a message into text once, then wraps it in
 * either form.
 */
#include "web/Responses.h"

#include "present/ServerMessages.h"
#include "text/Encoding.h"
#include "web/HtmlPages.h"
#include "web/JsonWriter.h"

namespace nemra::web {

namespace {

HttpResponse BodyResponse(int status, std::string body, const char* type) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.AddHeader("Content-Type", type);
    // With "no-cache" a browser may keep a copy but has to ask the server before using it again.
    response.AddHeader("Cache-Control", "no-cache");
    return response;
}

}  // namespace

HttpResponse HtmlResponse(int status, std::string html) {
    return BodyResponse(status, std::move(html), "text/html; charset=utf-8");
}

HttpResponse JsonResponse(int status, std::string json) {
    return BodyResponse(status, std::move(json), "application/json; charset=utf-8");
}

std::string PageText(const Message& message) {
    return MessageText(message, &SanitizeUtf8);
}

HttpResponse ErrorResponse(int status, const Message& reason, bool json) {
    const std::string message = PageText(reason);
    if (json) {
        JsonWriter out;
        // The status is repeated in the body, so a 404 gives an object whose "status" is 404.
        out.BeginObject().Key("status").Number(status).Key("message").String(message).EndObject();
        return JsonResponse(status, out.Take());
    }
    return HtmlResponse(status, MessagePage(StatusHeading(status), message));
}

}  // namespace nemra::web
