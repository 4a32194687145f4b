#pragma once

#include <string>

#include "web/HttpResponse.h"

// The answers in memory every route makes.
namespace nemra::web {

HttpResponse HtmlResponse(int status, std::string html);
HttpResponse JsonResponse(int status, std::string json);
// A refusal or a failure: for the page's addresses a short Russian page with the status's
// heading, for the API a JSON object {"status": N, "message": "…"}.
HttpResponse ErrorResponse(int status, const std::string& message, bool json);

}  // namespace nemra::web
