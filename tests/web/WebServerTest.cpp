#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "WebFixture.h"
#include "catalog/CatalogStorage.h"
#include "index/ContentIndexPath.h"
#include "index/IndexBuilder.h"
#include "index/IndexSource.h"
#include "support/CatalogGenerator.h"
#include "support/RarWriter.h"
#include "text/Encoding.h"

namespace nemra::web {
namespace {

const std::string kDoc(3000, 'd');
const char kHostile[] = "<img src=x onerror=alert(1)>.doc";

// A small library on disk: plain documents, archives of one and of several documents, a file
// the catalog lists but the disk has not, a link out of the library, a page that could run
// script, a folder whose name holds a "/", and names and descriptions that look like markup.
class WebServerTest : public WebFixture {
protected:
    void SetUp() override {
        const std::string norms = library + "/Нормы";
        std::filesystem::create_directories(norms + "/Кровли");
        std::ofstream(norms + "/snip.doc") << kDoc;
        std::ofstream(norms + "/plan.pdf") << "%PDF-1.4 plan";
        std::ofstream(norms + "/page.html") << "<script>alert(1)</script>";
        std::ofstream(norms + "/" + kHostile) << "x";
        std::ofstream(scratch.Root() + "/secret.doc") << "secret";
        std::filesystem::create_symlink(scratch.Root() + "/secret.doc", norms + "/out.doc");
        std::filesystem::create_symlink("snip.doc", norms + "/inside.doc");
        RarWriter().AddFile("ПРАВИЛА.DOC", "rules").WriteTo(norms + "/one.rar");
        RarWriter()
            .AddFile("a.txt", "first")
            .AddFile("b.doc", "second")
            .AddFile("c.doc", "third")
            .SetStub(RarWriter::SfxStub(0x200))
            .WriteTo(norms + "/many.exe");
        std::ofstream(norms + "/broken.rar") << "not an archive";

        Catalog c;
        c.SetDescription(Utf8ToCp1251("Выпуск 7\r\nБиблиотека норм\r\n"));
        CatalogFolder* folder = c.FindOrCreateFolder(Utf8ToCp1251("Нормы"));
        folder->SetDescription(Utf8ToCp1251("Нормы проектирования"));
        for (const char* name : {"snip.doc", "plan.pdf", "page.html", "out.doc", "inside.doc",
                                 "one.rar", "many.exe", "broken.rar", "absent.doc", kHostile}) {
            CatalogFile& file = folder->AddFile(Utf8ToCp1251(name));
            folder->SetDescription(file, Utf8ToCp1251(std::string("О файле ") + name));
        }
        folder->SetDescription(folder->files.back(), "<b>bold</b> & \"quoted\"");
        c.FindOrCreateFolder(Utf8ToCp1251("Нормы\\Кровли"))->AddFile("roof.doc");
        c.FindOrCreateFolder("x/y")->AddFile("slash.doc");
        c.categories = {{1, Utf8ToCp1251("1 Нормы")}, {12, Utf8ToCp1251("12 Кровли")}};
        c.RebuildFolders();
        WriteCatalog(c);
        StartServer();
    }
};

const char kNorms[] = "%D0%9D%D0%BE%D1%80%D0%BC%D1%8B";  // "Нормы"

// Every route and every request a hostile client might send, with the status it must get and
// a piece of what the body must hold.
TEST_F(WebServerTest, AnswersEveryRouteAndRefusesWhatItMust) {
    const std::string norms = kNorms;
    struct Case {
        std::string target;
        long status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/", 200, "<title>"},
        {"/folder/" + norms + "/", 200, "/static/app.js"},
        {"/folder/" + norms, 200, "/static/app.js"},
        {"/file/" + norms + "/snip.doc", 200, "/static/app.js"},
        {"/complex/12", 200, "/static/app.js"},
        {"/folder/nothing/", 404, "/static/app.js"},
        {"/static/app.js", 200, "textContent"},
        {"/static/strip.svg", 200, "<svg"},
        {"/static/index.html", 404, "Такой страницы здесь нет."},
        {"/static/../etc/passwd", 404, "Такой страницы здесь нет."},
        {"/api/info", 200, "\"caption\":\"Выпуск 7 - Библиотека норм\""},
        {"/api/folder/", 200, "\"name\":\"Нормы\""},
        {"/api/folder/" + norms + "/", 200, "\"title\":\"Нормы проектирования\""},
        // A name is looked up ignoring case when the exact spelling is not there.
        {"/api/folder/%D0%BD%D0%BE%D1%80%D0%BC%D1%8B/", 200, "Нормы проектирования"},
        // An encoded "/" is part of a name, not a separator.
        {"/api/folder/x%2Fy/", 200, "slash.doc"},
        {"/api/folder/x/y/", 404, "Такого каталога"},
        {"/api/complexes", 200, "\"number\":12"},
        {"/api/complex/0", 200, "\"title\":\"Комплекс 0\""},
        {"/api/search?q=%D0%BE+%D1%84%D0%B0%D0%B9%D0%BB%D0%B5", 200,
         "\"title\":\"Найдено 9 из 12\""},
        {"/api/search?q=nothing-at-all", 200, "Нет документов, соответствующих запросу."},
        {"/api/search?q=++ab+", 400, "Попробуйте поискать что-нибудь более разумное"},
        {"/api/search?q=snip&text=1", 404, "нет индекса"},
        {"/api/search", 400, "Адрес записан неверно."},
        {"/api/next?q=snip", 200, "\"file\":\"" + norms + "/snip.doc\""},
        {"/api/next?q=snip&after=" + norms + "%2Fsnip.doc", 200, "\"found\":false"},
        // Hostile: climbing out, encoded tricks, NUL, text that is not UTF-8, too much.
        {"/doc/../../etc/passwd", 404, "Такого каталога или файла"},
        {"/doc/%2E%2E/%2E%2E/etc/passwd", 404, "Такого каталога или файла"},
        {"/doc/" + norms + "/..%2F..%2Fsecret.doc", 404, "Такого каталога или файла"},
        {"/doc/" + norms + "/snip.doc%00.pdf", 400, "Адрес записан неверно."},
        {"/api/folder/%FF%FE/", 400, "Адрес записан неверно."},
        {"/api/folder/%C0%AF/", 400, "Адрес записан неверно."},
        {"/api/folder/%zz/", 400, "Адрес записан неверно."},
        {"/api/search?q=%00abc", 400, "Адрес записан неверно."},
        {"/api/folder/" + std::string(9000, 'a'), 414, "слишком длинный"},
        {"/api/search?q=" + std::string(1200, 'a'), 414, "слишком длинный"},
        {"/api/search?q=" + std::string(40, '(') + "abc", 400, "слишком сложный"},
        {"/api/search?q=a+b+c+d+e+f+g+h+i+j+k+l+m+n+o+p+q+r+s+t+u+v+w+x+y+z+1+2+3+4+5+6+7", 400,
         "слишком сложный"},
        {"/api/search?q=snip&from=-1", 400, "Адрес записан неверно."},
        {"/api/search?q=snip&count=100000", 400, "Адрес записан неверно."},
        {"/api/complex/99999", 400, "Адрес записан неверно."},
        {"/nothing", 404, "Такой страницы здесь нет."},
        {"/api/nothing", 404, "Такой страницы здесь нет."},
    };
    for (const Case& c : cases) {
        const Reply reply = Get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_NE(reply.body.find(c.body), std::string::npos) << c.target << "\n" << reply.body;
        // No answer names a path of the server's disk.
        EXPECT_EQ(reply.body.find(scratch.Root()), std::string::npos) << c.target;
        EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff") << c.target;
        EXPECT_EQ(reply.Header("referrer-policy"), "no-referrer") << c.target;
        EXPECT_NE(reply.Header("content-security-policy").find("script-src 'self'"),
                  std::string::npos)
            << c.target;
    }
    const Reply post = Get("/api/info", {}, "POST");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.Header("allow"), "GET, HEAD");
    EXPECT_EQ(Get("/api/info", {}, "DELETE").status, 405);
}

TEST_F(WebServerTest, CatalogTextReachesThePageAsTextNeverAsMarkup) {
    const Reply folder = Get(std::string("/api/folder/") + kNorms + "/");
    // The name and description arrive as JSON strings with every markup character escaped;
    // the page sets them with textContent.
    EXPECT_NE(folder.body.find("\\u003cimg src=x onerror=alert(1)\\u003e.doc"), std::string::npos);
    EXPECT_NE(folder.body.find("\\u003cb\\u003ebold\\u003c/b\\u003e \\u0026 \\\"quoted\\\""),
              std::string::npos);
    EXPECT_EQ(folder.body.find('<'), std::string::npos);
    EXPECT_EQ(folder.Header("content-type"), "application/json; charset=utf-8");
    // Nothing in the page's script writes markup.
    const Reply script = Get("/static/app.js");
    for (const char* sink : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write"})
        EXPECT_EQ(script.body.find(sink), std::string::npos) << sink;
}

TEST_F(WebServerTest, SendsAPlainDocumentWithTypeNameRangesAndValidators) {
    const std::string doc = std::string("/doc/") + kNorms + "/snip.doc";
    const Reply whole = Get(doc);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, kDoc);
    EXPECT_EQ(whole.Header("content-type"), "application/msword");
    EXPECT_EQ(whole.Header("content-disposition"),
              "inline; filename=\"snip.doc\"; filename*=UTF-8''snip.doc");
    EXPECT_EQ(whole.Header("accept-ranges"), "bytes");
    const std::string etag = whole.Header("etag");
    ASSERT_FALSE(etag.empty());

    struct Case {
        std::vector<std::string> headers;
        long status;
        std::string body;
        std::string contentRange;
    };
    const std::vector<Case> cases = {
        {{"Range: bytes=0-9"}, 206, kDoc.substr(0, 10), "bytes 0-9/3000"},
        {{"Range: bytes=2990-"}, 206, kDoc.substr(2990), "bytes 2990-2999/3000"},
        {{"Range: bytes=-5"}, 206, kDoc.substr(2995), "bytes 2995-2999/3000"},
        {{"Range: bytes=100-999999"}, 206, kDoc.substr(100), "bytes 100-2999/3000"},
        {{"Range: bytes=3000-"}, 416, "", "bytes */3000"},
        // Numbers past 64 bits, several ranges, other units: the whole document.
        {{"Range: bytes=0-99999999999999999999999"}, 200, kDoc, ""},
        {{"Range: bytes=0-1,5-6"}, 200, kDoc, ""},
        {{"Range: lines=1-2"}, 200, kDoc, ""},
        {{"If-None-Match: " + etag}, 304, "", ""},
        {{"If-None-Match: \"other\", W/" + etag}, 304, "", ""},
        {{"If-None-Match: \"other\""}, 200, kDoc, ""},
        {{"If-Modified-Since: " + whole.Header("last-modified")}, 304, "", ""},
        {{"Range: bytes=0-9", "If-Range: " + etag}, 206, kDoc.substr(0, 10), "bytes 0-9/3000"},
        {{"Range: bytes=0-9", "If-Range: \"older\""}, 200, kDoc, ""},
    };
    for (const Case& c : cases) {
        const Reply reply = Get(doc, c.headers);
        EXPECT_EQ(reply.status, c.status) << c.headers.front();
        EXPECT_EQ(reply.body, c.body) << c.headers.front();
        EXPECT_EQ(reply.Header("content-range"), c.contentRange) << c.headers.front();
    }
    const Reply head = Get(doc, {}, "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("content-length"), "3000");

    // A link inside the library is followed; one out of it is not.
    EXPECT_EQ(Get(std::string("/doc/") + kNorms + "/inside.doc").body, kDoc);
    const Reply out = Get(std::string("/doc/") + kNorms + "/out.doc");
    EXPECT_EQ(out.status, 404);
    EXPECT_EQ(out.body.find("secret"), std::string::npos);
}

TEST_F(WebServerTest, DocumentsThatCouldRunScriptAreOnlyOfferedForSaving) {
    const Reply page = Get(std::string("/doc/") + kNorms + "/page.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("content-type"), "text/html");
    EXPECT_EQ(page.Header("content-disposition").rfind("attachment;", 0), 0u);
    EXPECT_EQ(page.Header("content-security-policy"), "sandbox; default-src 'none'");
    const Reply hostile =
        Get(std::string("/doc/") + kNorms + "/%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.doc");
    EXPECT_EQ(hostile.status, 200);
    EXPECT_EQ(hostile.Header("content-disposition"),
              "inline; filename=\"<img src=x onerror=alert(1)>.doc\"; "
              "filename*=UTF-8''%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.doc");
}

TEST_F(WebServerTest, MissingDocumentsGetTheRussianMessageAsA404Page) {
    const Reply absent = Get(std::string("/doc/") + kNorms + "/absent.doc");
    EXPECT_EQ(absent.status, 404);
    EXPECT_EQ(absent.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(absent.body.find("Этого файла нет на диске."), std::string::npos);
    EXPECT_NE(absent.body.find("<p>Не удаётся открыть файл</p>\n<p>Нормы/absent.doc</p>"),
              std::string::npos);
    const Reply broken = Get(std::string("/doc/") + kNorms + "/broken.rar");
    EXPECT_EQ(broken.status, 500);
    // The window's wording: the archive as the catalog names it, and why, in the reader's words;
    // the archive library's code only in the log.
    EXPECT_NE(broken.body.find("<p>Не удаётся распаковать архив</p>\n<p>Нормы/broken.rar</p>\n"
                               "<p>Это не архив, или он повреждён.</p>"),
              std::string::npos)
        << broken.body;
    EXPECT_NE(log.back().find("rar arc=13"), std::string::npos) << log.back();
    EXPECT_EQ(broken.body.find("rar arc"), std::string::npos);
}

TEST_F(WebServerTest, UnpacksArchivedDocumentsStreamsThemAndRemovesThem) {
    const Reply one = Get(std::string("/doc/") + kNorms + "/one.rar");
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.body, "rules");
    EXPECT_EQ(one.Header("content-type"), "application/msword");
    EXPECT_EQ(one.Header("content-disposition"),
              "inline; filename=\"_______.DOC\"; "
              "filename*=UTF-8''%D0%9F%D0%A0%D0%90%D0%92%D0%98%D0%9B%D0%90.DOC");
    // Current already: nothing is unpacked to say so.
    EXPECT_EQ(
        Get(std::string("/doc/") + kNorms + "/one.rar", {"If-None-Match: " + one.Header("etag")})
            .status,
        304);

    // Several documents: their list, each a link.
    const std::string many = std::string("/doc/") + kNorms + "/many.exe";
    const Reply list = Get(many);
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("many.exe?entry=2\">c.doc</a>"), std::string::npos) << list.body;
    EXPECT_EQ(Get(many + "?entry=1").body, "second");
    const Reply part = Get(many + "?entry=2", {"Range: bytes=1-2"});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, "hi");
    EXPECT_EQ(Get(many + "?entry=3").status, 404);
    EXPECT_EQ(Get(std::string("/doc/") + kNorms + "/snip.doc?entry=0").status, 404);

    // Nothing unpacked stays behind.
    EXPECT_TRUE(ScratchDir::Tree(scratch.Temp()).empty());
}

// A maintainer saves the catalog while the server runs: the new one is loaded once it has
// settled and swapped in whole; a file that cannot be read leaves the old one served.
TEST_F(WebServerTest, ServesAReplacedCatalogAndRefusesABadOne) {
    const std::shared_ptr<const Library> before = holder->Current();
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Unchanged);

    Catalog c;
    c.FindOrCreateFolder(Utf8ToCp1251("Новое"))->AddFile("new.doc");
    c.RebuildFolders();
    WriteCatalog(c);
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Waiting);
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Reloaded);
    EXPECT_NE(Get("/api/folder/").body.find("Новое"), std::string::npos);
    EXPECT_NE(Get("/api/info").body.find("\"files\":1"), std::string::npos);
    // A request that began on the old catalog still has it whole.
    EXPECT_EQ(before->FileCount(), 12u);
    EXPECT_EQ(before->GetCatalog().folders.size(), 4u);

    const std::string bad = scratch.Root() + "/bad.nm";
    std::ofstream(bad) << std::string(100, '\xff');
    std::filesystem::rename(bad, catalogPath);
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Waiting);
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Refused);
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Unchanged);  // not tried again
    EXPECT_NE(Get("/api/folder/").body.find("Новое"), std::string::npos);
    EXPECT_NE(log.back().find("refused"), std::string::npos);

    // SIGHUP loads at once, without waiting for the file to settle.
    WriteCatalog(c);
    EXPECT_EQ(holder->Check(true), LibraryHolder::Outcome::Reloaded);
}

// An index built (or rebuilt) beside the catalog is opened and swapped in, the catalog kept.
TEST_F(WebServerTest, ServesAContentIndexBuiltWhileItRuns) {
    const std::string search = "/api/search?q=%D1%84%D0%B0%D0%B9%D0%BB%D0%B5&text=1";
    EXPECT_EQ(Get(search).status, 404);
    const std::shared_ptr<const Library> before = holder->Current();
    BuildContentIndex(ContentIndexPath(catalogPath), CollectIndexSources(before->GetCatalog()));
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Waiting);
    EXPECT_EQ(holder->Check(), LibraryHolder::Outcome::Reloaded);
    EXPECT_EQ(&holder->Current()->GetCatalog(), &before->GetCatalog());
    EXPECT_NE(Get("/api/info").body.find("\"index\":true"), std::string::npos);
    const Reply found = Get(search);
    EXPECT_EQ(found.status, 200);
    EXPECT_NE(found.body.find("\"snippet\":[["), std::string::npos) << found.body;
    EXPECT_NE(Get("/api/next?q=%D1%84%D0%B0%D0%B9%D0%BB%D0%B5&text=1").body.find("\"found\":true"),
              std::string::npos);
}

TEST_F(WebServerTest, RequestsInFlightFinishWhileTheCatalogIsReplaced) {
    Catalog c;
    c.FindOrCreateFolder(Utf8ToCp1251("Нормы"))->AddFile("only.doc");
    c.RebuildFolders();
    const auto title = [this] {
        const std::string body = Get("/api/search?q=%D0%BE+%D1%84%D0%B0%D0%B9%D0%BB%D0%B5").body;
        const std::size_t at = body.find("\"title\"");
        return at == std::string::npos ? body : body.substr(at, body.find(',', at) - at);
    };
    const std::string before = title();
    std::atomic<bool> done{false};
    std::vector<std::string> seen;
    std::thread client([&] {
        while (!done)
            seen.push_back(title());
    });
    for (int i = 0; i < 6; ++i) {
        WriteCatalog(c);
        holder->Check(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    done = true;
    client.join();
    const std::string after = title();
    EXPECT_EQ(before, "\"title\":\"Найдено 9 из 12\"");
    EXPECT_EQ(after, "\"title\":\"Найдено 0 из 1\"");
    // Every answer came from one catalog or the other, whole.
    for (const std::string& t : seen)
        EXPECT_TRUE(t == before || t == after) << t;
    EXPECT_GT(seen.size(), 6u);
}

// A client that sends half a request and then nothing is cut off after the timeout, and
// others are served meanwhile.
TEST_F(WebServerTest, SlowClientsAreCutOffAndDoNotHoldOthers) {
    StopServer();
    HttpServer::Options options;
    options.timeoutSeconds = 1;
    options.threads = 1;
    StartServer(options);
    std::string slowReply;
    std::thread slow([&] { slowReply = Raw("GET /api/info HTTP/1.1\r\nHost: x\r\nX-Slow: "); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Get("/api/info").status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    slow.join();
    EXPECT_EQ(slowReply.find("200 OK"), std::string::npos);

    // A request line or headers past the bound are refused, not read on.
    const std::string huge = Raw(
        "GET /api/info HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(64 * 1024, 'a') + "\r\n\r\n");
    EXPECT_EQ(huge.find("200 OK"), std::string::npos);
    EXPECT_NE(Raw("GET /api/info HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").find("200 OK"),
              std::string::npos);
}

}  // namespace
}  // namespace nemra::web

namespace nemra::web {
namespace {

class GeneratedLibraryTest : public WebFixture {
protected:
    void SetUp() override {
        Catalog c;
        GenerateCatalog(c, 20000, 7);
        WriteCatalog(c);
        StartServer();
    }
};

// A first page of many matches is picked without ordering them all; it must be the first page
// of the whole order, equal names in walk order included.
TEST_F(GeneratedLibraryTest, AFirstPageIsThatOfTheWholeOrder) {
    for (const char* query : {"%D0%BD%D0%BE%D1%80%D0%BC", "snip", "%D0%B8%D0%B7+%D0%BF"}) {
        const Reply whole = Get(std::string("/api/search?q=") + query + "&count=1000");
        const Reply first = Get(std::string("/api/search?q=") + query + "&count=40");
        const Reply second = Get(std::string("/api/search?q=") + query + "&count=40&from=40");
        const auto rows = [](const std::string& body) {
            std::vector<std::string> paths;
            for (std::size_t at = 0; (at = body.find("\"path\":\"", at)) != std::string::npos;) {
                at += 8;
                paths.push_back(body.substr(at, body.find('"', at) - at));
            }
            return paths;
        };
        const std::vector<std::string> all = rows(whole.body);
        // Enough matches that 80 rows are picked from them, few enough that 1000 rows are taken
        // from the whole order.
        ASSERT_GT(all.size(), 640u) << query;
        const std::size_t at = whole.body.find("\"found\":");
        ASSERT_LT(std::stoul(whole.body.substr(at + 8)), 8000u) << query;
        std::vector<std::string> paged = rows(first.body);
        const std::vector<std::string> next = rows(second.body);
        paged.insert(paged.end(), next.begin(), next.end());
        EXPECT_EQ(paged, std::vector<std::string>(all.begin(), all.begin() + 80)) << query;
    }
}

}  // namespace
}  // namespace nemra::web
