#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nemra::web {

// What the server takes from a request: the method, the path and the query as the client sent
// them (nothing decoded yet, so an encoded "/" inside a name stays told apart from a
// separator), and the headers that the answers depend on.
struct HttpRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // in the order sent
    std::string range;
    std::string ifRange;
    std::string ifNoneMatch;
    std::string ifModifiedSince;
};

}  // namespace nemra::web
