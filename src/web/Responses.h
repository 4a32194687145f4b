#pragma once

#include <string>

#include "present/Message.h"
#include "web/HttpResponse.h"

// The answers in memory every route makes.
namespace nemra::web {

HttpResponse HtmlResponse(int status, std::string html);
HttpResponse JsonResponse(int status, std::string json);
// A message of core's table as the page shows it: outside text in it made valid UTF-8, and
// nothing else done to it, since the page sets it as text.
std::string PageText(const Message& message);

// A refusal or a failure: for the page's addresses a short Russian page with the status's
// heading, for the API a JSON object {"status": N, "message": "…"}. The message's details
// are not shown; the caller logs what the reader need not know.
HttpResponse ErrorResponse(int status, const Message& message, bool json);

}  // namespace nemra::web
