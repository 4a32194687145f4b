/*
 * Pins down four web helpers with literal inputs and expected results, without a server or files
 * on disk. Hand-built requests go through RouteRequest, which has to sort an address from its text
 * alone and put a refusal into the route's kind and status. The other tests cover content types
 * chosen from glob lists, header values, and JSON that can stand inside a page. Tables of cases
 * print the failing path or name, so one bad row can be told from the rest.
 */
#include <gtest/gtest.h>

#include "web/HttpHeaders.h"
#include "web/JsonWriter.h"
#include "web/MimeDatabase.h"
#include "web/Route.h"

namespace nemra::web {
namespace {

// Path and query values go in still percent-encoded, because decoding them is part of what the
// route tests check.
HttpRequest Request(std::string path, std::vector<std::pair<std::string, std::string>> query = {},
                    std::string method = "GET") {
    HttpRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.query = std::move(query);
    return request;
}

TEST(RouteTest, TakesAddressesApartWithoutLookingAnythingUp) {
    // The path is split at its slashes before it is decoded, so "a%2Fb" stays one name, "a/b",
    // instead of becoming two.
    const Route file = RouteRequest(Request("/doc/a%2Fb/%D0%96.doc", {{"entry", "2"}}));
    EXPECT_EQ(file.kind, RouteKind::Document);
    EXPECT_EQ(file.path.names, (std::vector<std::string>{"a/b", "Ж.doc"}));
    EXPECT_FALSE(file.path.folder);
    EXPECT_EQ(file.entry, 2u);

    // A plus sign in a query value means a space. The value of "after" is encoded twice: the first
    // decoding gives "a%2Fb/", whose final slash marks a folder, and the second turns the name
    // into "a/b".
    const Route next =
        RouteRequest(Request("/api/next", {{"q", "%D0%BA%D1%80%D0%BE%D0%B2%D0%BB%D1%8F+2.01"},
                                           {"text", "1"},
                                           {"after", "a%252Fb%2F"}}));
    EXPECT_EQ(next.kind, RouteKind::ApiNext);
    EXPECT_EQ(next.query, "кровля 2.01");
    EXPECT_TRUE(next.text);
    ASSERT_TRUE(next.after);
    EXPECT_EQ(next.after->names, std::vector<std::string>{"a/b"});
    EXPECT_TRUE(next.after->folder);

    const Route page = RouteRequest(Request("/api/search", {{"q", "abc"}, {"from", "400"}}));
    EXPECT_EQ(page.from, 400u);
    EXPECT_EQ(RouteRequest(Request("/api/complex/-3")).complex, -3);
    // A doubled slash keeps its empty name, while the slash at the end adds none.
    EXPECT_EQ(RouteRequest(Request("/folder//x/")).path.names, (std::vector<std::string>{"", "x"}));
    EXPECT_EQ(RouteRequest(Request("/", {}, "HEAD")).kind, RouteKind::Page);

    struct Case {
        const char* path;
        int status;
    };
    // An address that fits no route gets 404, a malformed one 400. The number 40000 is refused for
    // its size, and %ED%A0%80 because it encodes a surrogate, which UTF-8 forbids.
    for (const Case& c : std::vector<Case>{{"/file/", 404},
                                           {"/doc/a/", 404},
                                           {"/folderx", 404},
                                           {"/static/.hidden", 404},
                                           {"/static/A.js", 404},
                                           {"relative", 400},
                                           {"/api/complex/1x", 400},
                                           {"/api/complex/40000", 400},
                                           {"/doc/%", 400},
                                           {"/doc/%4", 400},
                                           {"/doc/%ED%A0%80.doc", 400}}) {
        const Route route = RouteRequest(Request(c.path));
        EXPECT_EQ(route.kind, RouteKind::Refused) << c.path;
        EXPECT_EQ(route.status, c.status) << c.path;
    }
    EXPECT_EQ(RouteRequest(Request("/", {}, "PUT")).status, 405);
}

TEST(MimeDatabaseTest, TakesTheHeaviestThenTheLongestPattern) {
    MimeDatabase mime;
    // Each line reads weight:type:pattern, with an optional "cs" flag for case-sensitive matching.
    // Comments, malformed lines and the weight 999 add no pattern.
    mime.AddGlobs(
        "# comment\n"
        "50:application/msword:*.doc\n"
        "50:application/x-compressed-tar:*.tar.gz\n"
        "50:application/gzip:*.gz\n"
        "80:text/x-readme:README\n"
        "60:text/x-makefile:makefile\n"
        "50:text/x-c++src:*.C:cs\n"
        "50:text/x-csrc:*.c\n"
        "50:application/x-foo:*.[ab]oo\n"
        "50:application/x-cleared:__NOGLOBS__\n"
        "bad line\n"
        "999:too/heavy:*.heavy\n");
    // A second list adds to the first, but __NOGLOBS__ in the first keeps its type closed to
    // patterns from later lists.
    mime.AddGlobs("50:application/x-cleared:*.cleared\n50:application/msword:*.dot\n");
    struct Case {
        const char* name;
        const char* type;
    };
    // "a.tar.gz" fits two patterns of weight 50 and the longer wins. "x.C" also fits *.c when case
    // is ignored, yet the case-sensitive pattern takes it.
    for (const Case& c : std::vector<Case>{{"Кровли.DOC", "application/msword"},
                                           {"a.tar.gz", "application/x-compressed-tar"},
                                           {"a.gz", "application/gzip"},
                                           {"README", "text/x-readme"},
                                           {"Makefile", "text/x-makefile"},
                                           {"x.C", "text/x-c++src"},
                                           {"x.c", "text/x-csrc"},
                                           {"x.boo", "application/x-foo"},
                                           {"x.dot", "application/msword"},
                                           {"x.cleared", "application/octet-stream"},
                                           {"x.heavy", "application/octet-stream"},
                                           {"noextension", "application/octet-stream"}})
        EXPECT_EQ(mime.TypeOf(c.name), c.type) << c.name;
    EXPECT_TRUE(IsActiveContentType("text/html"));
    EXPECT_TRUE(IsActiveContentType("application/rss+xml"));
    EXPECT_FALSE(IsActiveContentType("application/pdf"));
}

TEST(HttpHeadersTest, ReadsDatesAndWritesNames) {
    EXPECT_EQ(HttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    // Only the fixed-length date form is read, not the older one with a two-digit year.
    EXPECT_FALSE(ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"));
    EXPECT_FALSE(ParseHttpDate("Sun, 36 Nov 1994 08:49:37 GMT"));
    // The plain name gets one underscore per unsuitable character, not per byte: four for the
    // Cyrillic word. The exact name follows as percent-encoded UTF-8.
    EXPECT_EQ(ContentDisposition(false, "СНиП \"2\";%.doc"),
              "inline; filename=\"____ _2___.doc\"; "
              "filename*=UTF-8''%D0%A1%D0%9D%D0%B8%D0%9F%20%222%22%3B%25.doc");
    // Tags are compared whole, so "ab" does not match "a".
    EXPECT_TRUE(EtagListMatches("*", "\"a\""));
    EXPECT_FALSE(EtagListMatches("\"ab\"", "\"a\""));
}

TEST(JsonWriterTest, EscapesWhatAPageCouldTakeForMarkupOrCode) {
    JsonWriter out;
    out.BeginObject()
        .Key("a")
        .String("</script><!-- \"\\\n\x01\u2028 ok")
        .Key("b")
        .BeginArray()
        .Number(-1)
        .Bool(true)
        .Null()
        .String("\xff")
        .EndArray()
        .EndObject();
    // Escaped angle brackets keep a string from closing the script element around it. The lone
    // byte 0xFF is not valid UTF-8 and becomes a question mark.
    EXPECT_EQ(out.Text(),
              "{\"a\":\"\\u003c/script\\u003e\\u003c!-- \\\"\\\\\\n\\u0001\\u2028 ok\","
              "\"b\":[-1,true,null,\"?\"]}");
}

}  // namespace
}  // namespace nemra::web
