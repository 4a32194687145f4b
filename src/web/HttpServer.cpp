#include "web/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdarg>
#include <cstring>
#include <optional>
#include <thread>

namespace nemra::web {

namespace {

// The state of one request between the calls libmicrohttpd makes for it.
struct Pending {
    HttpRequest request;
    Route route;
    HttpResponse response;
    bool started = false;
    std::atomic<bool> answered{false};
    bool queued = false;
};

// Leaves every escape as it came: the router decodes the path name by name, so that an
// encoded "/" stays part of a name, and decodes the query's values itself.
std::size_t KeepEscapes(void*, MHD_Connection*, char* text) {
    return std::strlen(text);
}

MHD_Result AddArgument(void* cls, MHD_ValueKind, const char* key, const char* value) {
    auto* query = static_cast<std::vector<std::pair<std::string, std::string>>*>(cls);
    if (query->size() < 64)
        query->emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

std::string Header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value ? value : "";
}

// Lets go of a body libmicrohttpd has sent (or will never send).
void ReleaseBody(void* body) {
    delete static_cast<std::shared_ptr<const std::string>*>(body);
}

void Log(void*, const char* format, va_list args) {
    // libmicrohttpd's own diagnostics (a malformed request, a client gone) are not errors of the
    // server; they stay out of the log.
    (void)format;
    (void)args;
}

}  // namespace

struct HttpServer::Callbacks {
    static MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url,
                                const char* method, const char* version, const char* uploadData,
                                std::size_t* uploadSize, void** state);
    static void OnCompleted(void* cls, MHD_Connection* connection, void** state,
                            MHD_RequestTerminationCode reason);
    static MHD_Result Queue(MHD_Connection* connection, Pending& pending);
};

HttpServer::HttpServer(RequestHandler& handler, Options options)
    : m_handler(handler), m_options(std::move(options)) {}

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::Start(std::string& error) {
    sockaddr_storage storage{};
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                     MHD_USE_ERROR_LOG;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, m_options.address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(m_options.port);
    } else if (::inet_pton(AF_INET6, m_options.address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(m_options.port);
        flags |= MHD_USE_IPv6;
    } else {
        error = m_options.address + ": not a numeric IPv4 or IPv6 address";
        return false;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = m_options.threads ? m_options.threads : cores;
    // The logger comes first, so that it hears about the options after it.
    MHD_OptionItem options[] = {
        {MHD_OPTION_EXTERNAL_LOGGER, reinterpret_cast<intptr_t>(&Log), nullptr},
        {MHD_OPTION_SOCK_ADDR, 0, &storage},
        // One thread needs no pool: its own polling thread serves. Set below, kept third.
        {MHD_OPTION_THREAD_POOL_SIZE, 0, nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, m_options.connections, nullptr},
        {MHD_OPTION_PER_IP_CONNECTION_LIMIT, m_options.connectionsPerAddress, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, m_options.timeoutSeconds, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(m_options.requestMemory),
         nullptr},
        {MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024, nullptr},
        {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&KeepEscapes), nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Callbacks::OnCompleted), this},
        {MHD_OPTION_END, 0, nullptr},
    };
    m_work = std::make_unique<WorkQueue>(m_options.workers ? m_options.workers : cores, 4096);
    if (m_work->Threads() == 0) {
        error = "the system grants no thread for the server's work";
        m_work.reset();
        return false;
    }
    // A system at its limit may refuse the pool's threads (libmicrohttpd then ends those it
    // had): serve on fewer, down to the one polling thread, rather than not at all.
    for (unsigned pool = threads;; pool /= 2) {
        options[2].value = pool > 1 ? pool : 0;
        m_daemon = MHD_start_daemon(flags, m_options.port, nullptr, nullptr, &Callbacks::OnRequest,
                                    this, MHD_OPTION_ARRAY, options, MHD_OPTION_END);
        if (m_daemon || pool <= 1)
            break;
    }
    if (!m_daemon) {
        error = m_options.address + ":" + std::to_string(m_options.port) +
                ": cannot serve there (the address is in use or not this machine's, or the "
                "system grants too few threads)";
        m_work.reset();
        return false;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    m_port = info ? info->port : m_options.port;
    return true;
}

std::string HttpServer::Url() const {
    const bool v6 = m_options.address.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + m_options.address + "]" : m_options.address) + ":" +
           std::to_string(m_port) + "/";
}

void HttpServer::Stop() {
    if (!m_daemon)
        return;
    // From here every request is answered in place, never suspended; the requests handed to
    // the queue resume their connections, after which none is suspended and the daemon can
    // close them all. The daemon is not quiesced first: on an epoll daemon with threads of its
    // own, MHD_quiesce_daemon races the workers for the listening socket and aborts the process
    // when it loses ("Failed to remove listen FD from epoll set").
    m_stopping = true;
    m_work->Drain();
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_work.reset();
}

MHD_Result HttpServer::Callbacks::OnRequest(void* cls, MHD_Connection* connection, const char* url,
                                            const char* method, const char*, const char*,
                                            std::size_t* uploadSize, void** state) {
    auto* server = static_cast<HttpServer*>(cls);
    auto* pending = static_cast<Pending*>(*state);
    if (!pending) {
        // The headers are in: take the request apart. The answer waits for the next call, when
        // the request has been read whole; answered earlier, the connection could not be kept.
        pending = new Pending();
        *state = pending;
        HttpRequest& request = pending->request;
        request.method = method ? method : "";
        request.path = url ? url : "";
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &AddArgument, &request.query);
        request.range = Header(connection, MHD_HTTP_HEADER_RANGE);
        request.ifRange = Header(connection, MHD_HTTP_HEADER_IF_RANGE);
        request.ifNoneMatch = Header(connection, MHD_HTTP_HEADER_IF_NONE_MATCH);
        request.ifModifiedSince = Header(connection, MHD_HTTP_HEADER_IF_MODIFIED_SINCE);
        pending->route = RouteRequest(request);
        // A method this server does not take is refused at once, its body left unread (the
        // connection then closes).
        if (pending->route.kind == RouteKind::Refused && pending->route.status == 405) {
            pending->response = server->m_handler.Handle(request, pending->route);
            pending->answered = true;
            return Queue(connection, *pending);
        }
        return MHD_YES;
    }
    if (*uploadSize != 0) {
        *uploadSize = 0;  // a body nobody asked for: read and forgotten
        return MHD_YES;
    }
    if (pending->answered)
        return pending->queued ? MHD_YES : Queue(connection, *pending);
    if (pending->started)
        return MHD_YES;
    pending->started = true;
    if (!server->m_stopping && server->m_handler.MayTakeLong(pending->route)) {
        MHD_suspend_connection(connection);
        const auto answer = [server, pending, connection] {
            pending->response = server->m_handler.Handle(pending->request, pending->route);
            pending->answered = true;
            MHD_resume_connection(connection);
        };
        // The same search asked on many connections at once is made once, and the others wait
        // for it without holding a thread each, which would leave none for other searches.
        const bool joined = server->m_handler.AnswerWhenMade(
            pending->route,
            [server, pending, connection, answer](std::optional<HttpResponse> made) {
                if (made) {
                    pending->response = std::move(*made);
                    pending->answered = true;
                    MHD_resume_connection(connection);
                } else if (!server->m_work->Post(answer)) {
                    answer();
                }
            });
        if (joined || server->m_work->Post(answer))
            return MHD_YES;
        MHD_resume_connection(connection);
    }
    pending->response = server->m_handler.Handle(pending->request, pending->route);
    pending->answered = true;
    return Queue(connection, *pending);
}

void HttpServer::Callbacks::OnCompleted(void*, MHD_Connection*, void** state,
                                        MHD_RequestTerminationCode) {
    delete static_cast<Pending*>(*state);
    *state = nullptr;
}

MHD_Result HttpServer::Callbacks::Queue(MHD_Connection* connection, Pending& pending) {
    pending.queued = true;
    HttpResponse& response = pending.response;
    MHD_Response* reply = nullptr;
    if (response.file.IsOpen()) {
        // libmicrohttpd closes the descriptor once the answer is sent.
        reply = MHD_create_response_from_fd_at_offset64(response.length, response.file.Get(),
                                                        response.offset);
        if (reply)
            response.file.Release();
    } else {
        // The answer holds the body until it is sent, rather than a copy of it: a cached search
        // sent on many connections at once stays one string in memory.
        auto* body = new std::shared_ptr<const std::string>(
            response.sharedBody ? std::move(response.sharedBody)
                                : std::make_shared<const std::string>(std::move(response.body)));
        reply = MHD_create_response_from_buffer_with_free_callback_cls(
            (*body)->size(), const_cast<char*>((*body)->data()), &ReleaseBody, body);
        if (!reply)
            ReleaseBody(body);
    }
    if (!reply)
        return MHD_NO;
    for (const auto& [name, value] : response.headers)
        MHD_add_response_header(reply, name.c_str(), value.c_str());
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(response.status), reply);
    MHD_destroy_response(reply);
    return queued;
}

}  // namespace nemra::web
