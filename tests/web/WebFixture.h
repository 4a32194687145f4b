#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "support/ScratchDir.h"
#include "web/HttpServer.h"
#include "web/LibraryHolder.h"
#include "web/MimeDatabase.h"
#include "web/RequestHandler.h"

namespace nemra::web {

// One answer as a client got it. Header names are lower-cased; a repeated header keeps its
// last value.
struct Reply {
    long status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    std::string Header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A real server on an ephemeral loopback port over a library the test writes, and a real client.
class WebFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    // Writes `catalog` to the library's catalog file, through a rename, as a save does.
    void WriteCatalog(const Catalog& catalog);
    // Starts serving the catalog written last.
    void StartServer(HttpServer::Options options = {});
    void StopServer();
    void TearDown() override { StopServer(); }

    // GET (or `method`) of `target` ("/api/folder/…", sent exactly as given), with extra
    // request headers ("Range: bytes=0-9").
    Reply Get(const std::string& target, const std::vector<std::string>& headers = {},
              const std::string& method = "GET") const;
    // Sends `bytes` on a connection of its own and returns what came back until the server
    // closed it (or a second passed).
    std::string Raw(const std::string& bytes) const;

    ScratchDir scratch;
    std::string library = scratch.Root() + "/lib";
    std::string catalogPath = library + "/catalog.nm";
    std::vector<std::string> log;
    std::unique_ptr<MimeDatabase> mime;
    std::unique_ptr<LibraryHolder> holder;
    std::unique_ptr<RequestHandler> handler;
    std::unique_ptr<HttpServer> server;
};

}  // namespace nemra::web
