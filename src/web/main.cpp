// nemra-web: the catalog and its documents served to browsers. See WebOptions::PrintUsage and
// the manual page nemra-web(1).
#include <malloc.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "NemraVersion.h"
#include "web/HttpServer.h"
#include "web/LibraryHolder.h"
#include "web/MimeDatabase.h"
#include "web/RequestHandler.h"
#include "web/WebOptions.h"

namespace {

std::mutex logMutex;

void LogLine(const std::string& line) {
    const std::lock_guard<std::mutex> lock(logMutex);
    std::cerr << "nemra-web: " << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace nemra::web;
    std::string error;
    const std::optional<WebOptions> options =
        WebOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "nemra-web: " << error << "\n";
        WebOptions::PrintUsage(std::cerr);
        return 2;
    }
    if (options->help) {
        WebOptions::PrintUsage(std::cout);
        return 0;
    }
    if (options->version) {
        std::cout << "nemra-web " << nemra::kVersion << "\n";
        return 0;
    }

    // Signals are taken by this thread alone, with sigtimedwait below; every thread started
    // from here on inherits the mask. A client that goes away must not end the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Many threads allocate for a request and free at its end; a few shared arenas, trimmed
    // once a second below, keep what they free from staying with the process.
    mallopt(M_ARENA_MAX, 4);

    const MimeDatabase mime = MimeDatabase::FromSystem();
    LibraryHolder holder(options->library, &LogLine);
    if (!holder.Load())
        return 1;
    RequestHandler::Limits limits;
    limits.unpacksAtOnce = options->unpacksAtOnce;
    RequestHandler handler(holder, mime, limits, &LogLine);
    HttpServer server(handler, options->server);
    if (!server.Start(error)) {
        LogLine(error);
        return 1;
    }
    std::cout << server.Url() << std::endl;
    LogLine("listening on " + server.Url());

    // Once a second the catalog and its index are looked at; SIGHUP loads them at once.
    for (;;) {
        const timespec second{1, 0};
        const int signal = sigtimedwait(&signals, nullptr, &second);
        if (signal == SIGINT || signal == SIGTERM)
            break;
        if (signal == SIGHUP) {
            LogLine("SIGHUP: loading the catalog again");
            holder.Check(true);
        } else if (signal < 0 && errno == EAGAIN) {
            holder.Check(false);
            malloc_trim(0);
        }
    }
    LogLine("stopping");
    server.Stop();
    return 0;
}
