#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "web/HttpServer.h"
#include "web/Library.h"

namespace nemra::web {

// The command line of nemra-web.
struct WebOptions {
    LibrarySource library;
    HttpServer::Options server;
    unsigned unpacksAtOnce = 4;
    bool help = false;
    bool version = false;

    // Reads `args` (without the program's name). Nothing, with the reason in `error`, when
    // they do not make a command line.
    static std::optional<WebOptions> Parse(const std::vector<std::string>& args,
                                           std::string& error);
    static void PrintUsage(std::ostream& out);
};

// "ADDR:PORT" ("127.0.0.1:8080", "[::1]:8080", "0.0.0.0:80"): false when it is none.
bool ParseListenAddress(const std::string& text, std::string& address, std::uint16_t& port);

}  // namespace nemra::web
