/*
 * Turns a routed request into a finished response. The constructor prepares what does not depend
 * on a library: the page with its labels filled in and the tags of the assets. Handle runs Answer,
 * turns exceptions into error responses and then adds the common headers. Answer settles refusals
 * and assets first, then takes one library from the holder and passes it to the page, the JSON API
 * or the document sender. MayTakeLong lets a caller ask about a route's cost before handling it.
 */
#include "web/RequestHandler.h"

#include <new>

#include "present/ServerMessages.h"
#include "present/Titles.h"
#include "text/Encoding.h"
#include "web/CatalogAddress.h"
#include "web/HtmlPages.h"
#include "web/HttpHeaders.h"
#include "web/PageApi.h"
#include "web/Responses.h"
#include "web/WebAssets.h"

namespace nemra::web {
namespace {

// The page's own resources come from this server alone, and it runs no script but its own
// file: whatever a catalog holds, nothing in it can become code.
const char kPagePolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Makes an entity tag from the bytes alone, so equal content gets the same tag after a restart.
// The quotes are part of the tag's syntax and must be there when it is compared.
std::string ContentTag(std::string_view data) {
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const char c : data) {
        // Without the cast a byte above 127 would be sign-extended where char is signed, and the
        // tag would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Two quotes, 16 hex digits and the terminating zero need 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
    return text;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty, since an empty string matches at every position.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// The page's HTML with the labels of the search bar and the columns put in as text.
std::string FillPage() {
    // A missing asset yields an empty page here instead of stopping the construction of the
    // handler.
    const WebAsset* asset = FindAsset("index.html");
    std::string html = asset ? std::string(asset->data) : std::string();
    const std::pair<const char*, std::string> fields[] = {
        {"{{complexes}}", PhraseText(Phrase::ComplexesBox)},
        {"{{textSearch}}", PhraseText(Phrase::TextSearchBox)},
        {"{{search}}", PhraseText(Phrase::SearchCommand)},
        {"{{findNext}}", PhraseText(Phrase::FindNextCommand)},
        {"{{findNextHint}}", PhraseText(Phrase::FindNextHint)},
        {"{{combine}}", PhraseText(Phrase::CombineCommand)},
        {"{{description}}", EmptyListTitle()},
        {"{{snippet}}", PhraseText(Phrase::SnippetColumn)},
    };
    // Labels are escaped because they land in HTML: a "<" or "&" in one must show as a character,
    // not act as markup.
    for (const auto& [field, text] : fields)
        html = ReplaceAll(std::move(html), field, EscapeHtml(text));
    return html;
}

Message RefusalMessage(Refusal refusal) {
    switch (refusal) {
        case Refusal::NotFound:
            return RequestRefusedMessage(RequestProblem::NoSuchPage);
        case Refusal::BadAddress:
            return RequestRefusedMessage(RequestProblem::MalformedAddress);
        case Refusal::TooLong:
            return RequestRefusedMessage(RequestProblem::TooLong);
        case Refusal::TooComplex:
            return RequestRefusedMessage(RequestProblem::TooComplex, kMaxSearchWords,
                                         kMaxSearchDepth);
        case Refusal::BadMethod:
            return RequestRefusedMessage(RequestProblem::ReadOnly);
    }
    // Reached only by a value outside the enumerators above.
    return ServerFailureMessage();
}

// Looks at the path and not at the route's kind, because a refused API request has the kind
// Refused and would no longer be recognised. A path shorter than the prefix, such as "/api",
// simply compares unequal.
bool IsApi(const HttpRequest& request) {
    return request.path.compare(0, 5, "/api/") == 0;
}

// `document` is true when an opened catalog file is being sent. The page's policy, framing and
// opener headers are left off such a response, while the first three headers go on both sorts.
void AddCommonHeaders(HttpResponse& response, bool document) {
    response.AddHeader("X-Content-Type-Options", "nosniff");
    response.AddHeader("Referrer-Policy", "no-referrer");
    response.AddHeader("Cross-Origin-Resource-Policy", "same-origin");
    if (!document) {
        response.AddHeader("Content-Security-Policy", kPagePolicy);
        response.AddHeader("X-Frame-Options", "DENY");
        response.AddHeader("Cross-Origin-Opener-Policy", "same-origin");
    }
}

}  // namespace

// m_documents is given m_log, not `log`, which has been moved from by then. Members are
// initialised in the order the class declares them, so m_log must stay declared before
// m_documents.
RequestHandler::RequestHandler(LibraryHolder& holder, const MimeDatabase& mime, Limits limits,
                               std::function<void(const std::string&)> log)
    : m_holder(holder),
      m_log(std::move(log)),
      m_documents(mime, limits.unpacksAtOnce, limits.unpackWait, m_log),
      m_page(FillPage()) {
    // These tags are computed once, as the assets do not change while the handler lives. A name
    // without an asset is skipped.
    for (const char* name : {"app.js", "app.css", "strip.svg", "icon.svg"}) {
        if (const WebAsset* asset = FindAsset(name))
            m_assetTags.emplace(name, ContentTag(asset->data));
    }
}

// The result is an estimate: Handle asks the holder for the current library again, and that may be
// another one with its own cache.
bool RequestHandler::MayTakeLong(const Route& route) const {
    switch (route.kind) {
        case RouteKind::Document:
            return true;
        case RouteKind::ApiSearch:
        case RouteKind::ApiNext:
        case RouteKind::ApiComplex: {
            // A refusal (too short) is quick; so is an answer the cache has.
            const std::optional<std::string> key = PageApi::CacheKeyOf(route);
            // No key means the answer is not kept or is an error, and this counts as quick.
            return key && !m_holder.Current()->Cache().Find(*key);
        }
        default:
            return false;
    }
}

HttpResponse RequestHandler::Handle(const HttpRequest& request) {
    return Handle(request, RouteRequest(request));
}

// For a caller that already has the route, for example from asking MayTakeLong, so that the
// request is not routed twice.
HttpResponse RequestHandler::Handle(const HttpRequest& request, const Route& route) {
    HttpResponse response;
    try {
        response = Answer(request, route);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to come first; otherwise
        // running out of memory would be answered with 500 instead of 503.
        m_log("out of memory answering " + PrintableText(request.path));
        response = ErrorResponse(503, ServerFailureMessage(), IsApi(request));
    } catch (const std::exception& e) {
        m_log("failed to answer " + PrintableText(request.path) + ": " + PrintableText(e.what()));
        response = ErrorResponse(500, ServerFailureMessage(), IsApi(request));
    }
    // Placed after the handlers so that error responses get these headers too. A document request
    // that ended in an error has no open file and therefore receives the page's policy.
    AddCommonHeaders(response, route.kind == RouteKind::Document && response.file.IsOpen());
    return response;
}

HttpResponse RequestHandler::Answer(const HttpRequest& request, const Route& route) {
    if (route.kind == RouteKind::Refused) {
        HttpResponse refused =
            ErrorResponse(route.status, RefusalMessage(route.refusal), IsApi(request));
        // HTTP requires a 405 response to list the methods that are allowed.
        if (route.status == 405)
            refused.AddHeader("Allow", "GET, HEAD");
        return refused;
    }
    // Assets do not depend on the catalog, so they are answered before a library is taken.
    if (route.kind == RouteKind::Asset)
        return Asset(request, route);

    // One library for the whole request, kept alive by this reference even when a new one is
    // swapped in meanwhile.
    const std::shared_ptr<const Library> library = m_holder.Current();
    switch (route.kind) {
        case RouteKind::Page:
            return Page(*library, route);
        case RouteKind::ApiInfo:
            return PageApi::Info(*library);
        case RouteKind::ApiFolder:
            return PageApi::Folder(*library, route.path);
        case RouteKind::ApiComplexes:
            return PageApi::Complexes(*library);
        case RouteKind::ApiComplex:
            return PageApi::Complex(*library, route.complex);
        case RouteKind::ApiSearch:
            return PageApi::Search(*library, route);
        case RouteKind::ApiNext:
            return PageApi::Next(*library, route);
        case RouteKind::Document: {
            CatalogFolder* folder = nullptr;
            const CatalogFile* file = nullptr;
            // `folder` and `file` are set by FindFile and may be dereferenced only once it has
            // returned true.
            if (!FindFile(library->GetCatalog(), route.path.names, folder, file))
                return ErrorResponse(404, NotInCatalogMessage(), false);
            return m_documents.Send(*library, *folder, *file, FileAddress(*folder, file->Name()),
                                    route.entry, request);
        }
        default:
            return ErrorResponse(404, RefusalMessage(Refusal::NotFound), IsApi(request));
    }
}

HttpResponse RequestHandler::Page(const Library& library, const Route& route) {
    // The page is the same for every address; its script reads the address and shows it. An
    // address the catalog does not have still gets the page, so it can say so, under 404.
    bool known = true;
    // Views other than a folder or a file name nothing to look up, so they keep `known` true and
    // answer 200.
    if (route.view == PageView::Folder) {
        known = FindFolder(library.GetCatalog(), route.path.names) != nullptr;
    } else if (route.view == PageView::File) {
        CatalogFolder* folder = nullptr;
        const CatalogFile* file = nullptr;
        // Only the result matters here; the folder and file found are dropped.
        known = FindFile(library.GetCatalog(), route.path.names, folder, file);
    }
    HttpResponse response = HtmlResponse(known ? 200 : 404, m_page);
    return response;
}

HttpResponse RequestHandler::Asset(const HttpRequest& request, const Route& route) {
    // The stored index.html still has its {{...}} markers, so it is not served under its own name;
    // the filled copy goes out through Page.
    const WebAsset* asset = route.asset == "index.html" ? nullptr : FindAsset(route.asset);
    if (!asset)
        return ErrorResponse(404, RefusalMessage(Refusal::NotFound), false);
    HttpResponse response;
    const auto tag = m_assetTags.find(route.asset);
    // An asset outside the constructor's list has its tag computed on each request.
    const std::string etag = tag != m_assetTags.end() ? tag->second : ContentTag(asset->data);
    response.AddHeader("ETag", etag);
    // "no-cache" lets the browser store the asset but makes it ask again before each use; the tag
    // then allows a short 304 answer.
    response.AddHeader("Cache-Control", "no-cache");
    // ETag and Cache-Control are added before this return so that the 304 carries them as well. It
    // has no body and no content type.
    if (!request.ifNoneMatch.empty() && EtagListMatches(request.ifNoneMatch, etag)) {
        response.status = 304;
        return response;
    }
    response.AddHeader("Content-Type", std::string(asset->type));
    response.body = std::string(asset->data);
    return response;
}

}  // namespace nemra::web
