/*
 * Runs an HTTP server inside the test process and talks to it over loopback. A test first writes a
 * catalog, then StartServer loads it and chains holder, handler and server, and requests go to
 * whatever port the server obtained. Get goes through libcurl, whose callbacks fill a Reply, while
 * Raw writes bytes to a plain socket, so it can send incomplete or malformed requests.
 */
#include "WebFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "catalog/CatalogStorage.h"

namespace nemra::web {
namespace {

// libcurl may deliver a body in several pieces, hence the append; returning a count other than the
// one received would abort the transfer.
std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* out) {
    const std::string line(data, size * count);
    // The status line "HTTP/1.1 200 OK" and the closing blank line have no colon and are skipped.
    // "Content-Type: text/html\r\n" is stored as "content-type" with the value "text/html"; later
    // colons stay in the value.
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' '))
            value.erase(0, 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
            value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(out))[name] = value;
    }
    return size * count;
}

}  // namespace

void WebFixture::WriteCatalog(const Catalog& catalog) {
    std::filesystem::create_directories(library);
    // Written beside the library directory and then renamed over the old file, so a running server
    // finds either the old catalog or the new one, never half of one.
    const std::string next = scratch.Root() + "/next.nm";
    SaveCatalog(catalog, next);
    std::filesystem::rename(next, catalogPath);
}

void WebFixture::StartServer(HttpServer::Options options) {
    mime = std::make_unique<MimeDatabase>();
    mime->AddGlobs(
        "50:application/pdf:*.pdf\n50:application/msword:*.doc\n50:text/html:*.html\n"
        "50:text/plain:*.txt\n");
    LibrarySource source;
    source.catalogPath = catalogPath;
    const auto logLine = [this](const std::string& line) { log.push_back(line); };
    holder = std::make_unique<LibraryHolder>(source, logLine);
    // A failed ASSERT returns from this function only, leaving `server` null, which StopServer
    // allows for.
    ASSERT_TRUE(holder->Load());
    handler = std::make_unique<RequestHandler>(*holder, *mime, RequestHandler::Limits{}, logLine);
    options.address = "127.0.0.1";
    // Port 0 lets the system pick a free port; Get and Raw ask the server for the number.
    options.port = 0;
    server = std::make_unique<HttpServer>(*handler, options);
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
}

void WebFixture::StopServer() {
    if (server)
        server->Stop();
    server.reset();
}

Reply WebFixture::Get(const std::string& target, const std::vector<std::string>& headers,
                      const std::string& method) const {
    Reply reply;
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + target;
    curl_slist* list = nullptr;
    for (const std::string& header : headers)
        list = curl_slist_append(list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // "..", "//" and escapes go as written
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TakeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    // NOBODY tells libcurl to expect no body; HEAD sent as a custom request would leave it waiting
    // for the announced length.
    if (method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (method != "GET")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    const CURLcode code = curl_easy_perform(curl);
    EXPECT_EQ(code, CURLE_OK) << target << ": " << curl_easy_strerror(code);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

std::string WebFixture::Raw(const std::string& bytes) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(bytes.size())) {
        char buffer[4096];
        pollfd wait{fd, POLLIN, 0};
        // The one-second limit starts anew for each wait, so it bounds silence, not the whole
        // exchange.
        while (::poll(&wait, 1, 1000) > 0) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            reply.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace nemra::web
