#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "web/RequestHandler.h"
#include "web/WorkQueue.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace nemra::web {

// The HTTP/1.1 server, on libmicrohttpd: a pool of threads that each wait on many connections
// with epoll, with bounds on connections (in all and per client address), on the memory of one
// request (its request line and headers) and on the time a connection may stay silent. A
// request that may take long is handed to a work queue while its connection waits suspended,
// so that no server thread is held by it.
class HttpServer {
public:
    struct Options {
        std::string address = "127.0.0.1";  // numeric IPv4 or IPv6
        std::uint16_t port = 8080;          // 0: any free port
        unsigned threads = 0;               // server threads; 0: one per core
        unsigned workers = 0;               // threads for long requests; 0: one per core
        unsigned connections = 1000;
        unsigned connectionsPerAddress = 0;  // 0: no bound (behind a proxy all come from one)
        unsigned timeoutSeconds = 30;
        std::size_t requestMemory = 32 * 1024;
    };

    HttpServer(RequestHandler& handler, Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Starts listening; false with `error` set when the address cannot be used.
    bool Start(std::string& error);
    // The port listened on (the one chosen when Options::port was 0).
    std::uint16_t Port() const { return m_port; }
    // The address to open, "http://127.0.0.1:8080/".
    std::string Url() const;
    // Stops accepting, lets the requests being answered end, then closes every connection.
    void Stop();

private:
    // libmicrohttpd's callbacks, with its types.
    struct Callbacks;
    friend struct Callbacks;

    RequestHandler& m_handler;
    Options m_options;
    std::unique_ptr<WorkQueue> m_work;
    MHD_Daemon* m_daemon = nullptr;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
};

}  // namespace nemra::web
