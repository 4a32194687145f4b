/*
 * Turns the arguments of the command line into a WebOptions, or into a reason why they cannot be
 * one. Parse walks the arguments once, sets flags at once, pairs every other option with a value
 * and collects the rest as positional, of which there has to be exactly one: the catalog. Numbers
 * go through ParseCount with a range for each option, and the listening address through
 * ParseListenAddress. Options that are not given keep the defaults of the structures they belong
 * to.
 */
#include "web/WebOptions.h"

#include <cstdlib>

namespace nemra::web {
namespace {

bool ParseCount(const std::string& text, unsigned long low, unsigned long high,
                unsigned long& value) {
    // Nine digits fit even a 32-bit unsigned long, so strtoul cannot overflow. Allowing digits
    // only also rules out the signs and leading blanks strtoul would accept. `value` is written
    // even when it turns out to lie outside the range, so only a true result makes it usable.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

}  // namespace

bool ParseListenAddress(const std::string& text, std::string& address, std::uint16_t& port) {
    std::string host;
    std::string portText;
    // Brackets set the colons of an IPv6 address apart from the one before the port: "[::1]:8080"
    // gives the host "::1" and the port text "8080".
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const std::size_t colon = text.rfind(':');
        // Without brackets exactly one colon is allowed, since in "::1:80" nothing tells where the
        // address ends.
        if (colon == std::string::npos || text.find(':') != colon)
            return false;
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    unsigned long value = 0;
    if (host.empty() || !ParseCount(portText, 0, 65535, value))
        return false;
    // The outputs are written only once everything has passed, so a failed call leaves them as
    // they were. Apart from "localhost", the host is handed on as typed, without a check that it
    // is an address.
    address = host == "localhost" ? "127.0.0.1" : host;
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::optional<WebOptions> WebOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
    WebOptions options;
    std::vector<std::string> positional;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" is shorter than two characters and so counts as positional. After "--"
        // everything does, which lets a catalog's name begin with a dash.
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Reading goes on after this flag, so a bad option later in the line still ends in an
            // error.
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        std::string value;
        // Both spellings end up the same: "--threads=4" is cut into "--threads" and "4", and
        // "--threads 4" takes the next argument. The cut is at the first "=", so a value may
        // itself contain one.
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, even when it starts with a dash,
            // and the increment keeps the loop from reading it again.
            value = args[++i];
        } else {
            error = arg + " needs a value";
            return std::nullopt;
        }
        unsigned long number = 0;
        if (arg == "--listen") {
            if (!ParseListenAddress(value, options.server.address, options.server.port)) {
                error = "--listen " + value + ": not ADDRESS:PORT";
                return std::nullopt;
            }
        } else if (arg == "--library") {
            options.library.libraryOption = value;
        } else if (arg == "--threads" && ParseCount(value, 1, 256, number)) {
            // In this branch and the numeric ones after it the range check is part of the
            // condition, so a known option with a bad number falls through to the list of names
            // further down.
            options.server.threads = static_cast<unsigned>(number);
        } else if (arg == "--workers" && ParseCount(value, 1, 256, number)) {
            options.server.workers = static_cast<unsigned>(number);
        } else if (arg == "--connections" && ParseCount(value, 1, 100000, number)) {
            options.server.connections = static_cast<unsigned>(number);
        } else if (arg == "--connections-per-address" && ParseCount(value, 0, 100000, number)) {
            options.server.connectionsPerAddress = static_cast<unsigned>(number);
        } else if (arg == "--timeout" && ParseCount(value, 1, 3600, number)) {
            options.server.timeoutSeconds = static_cast<unsigned>(number);
        } else if (arg == "--unpacks" && ParseCount(value, 1, 64, number)) {
            options.unpacksAtOnce = static_cast<unsigned>(number);
        } else if (arg == "--cache-mb" && ParseCount(value, 0, 65536, number)) {
            // The shift turns megabytes into bytes: 32 becomes 33554432.
            options.library.cacheBytes = static_cast<std::size_t>(number) << 20;
        } else if (arg == "--listen" || arg == "--threads" || arg == "--workers" ||
                   arg == "--connections" || arg == "--connections-per-address" ||
                   arg == "--timeout" || arg == "--unpacks" || arg == "--cache-mb") {
            // Reached by a numeric option whose value failed its check. A new numeric option has
            // to be named in this condition as well, or a bad value for it would be reported as an
            // unknown option.
            error = arg + " " + value + ": not a number in its range";
            return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Help and version need no catalog, so they return before the positional arguments are
    // counted.
    if (options.help || options.version)
        return options;
    if (positional.size() != 1) {
        error = positional.empty() ? "no catalog given" : "one catalog only";
        return std::nullopt;
    }
    options.library.catalogPath = positional.front();
    return options;
}

// The defaults are written out as text here, so a changed default has to be changed in this text
// too; the 4 of --unpacks, for one, repeats the initial value of unpacksAtOnce.
void WebOptions::PrintUsage(std::ostream& out) {
    out << "usage: nemra-web [--listen ADDR:PORT] [--library DIR] [OPTIONS] CATALOG.nm\n"
           "\n"
           "Serves the catalog and its documents to browsers, read-only.\n"
           "\n"
           "  --listen ADDR:PORT   where to listen (default 127.0.0.1:8080; port 0: any free one)\n"
           "  --library DIR        the directory the documents lie below (default: the\n"
           "                       directory that holds the catalog)\n"
           "  --threads N          server threads (default: one per core)\n"
           "  --workers N          threads for searches and archives (default: one per core)\n"
           "  --connections N      open connections at most (default 1000)\n"
           "  --connections-per-address N\n"
           "                       open connections per client address (default 0: no bound;\n"
           "                       behind a reverse proxy every request comes from the\n"
           "                       proxy's address)\n"
           "  --timeout S          seconds a connection may stay silent (default 30)\n"
           "  --unpacks N          archives unpacked at once (default 4)\n"
           "  --cache-mb N         megabytes of search answers kept (default 32)\n"
           "  --help, --version\n"
           "\n"
           "A replaced catalog or content index is loaded and served without a restart;\n"
           "SIGHUP loads them at once.\n";
}

}  // namespace nemra::web
