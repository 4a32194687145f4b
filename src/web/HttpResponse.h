#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "web/FileHandle.h"

namespace nemra::web {

// An answer before it goes on the wire: the status, the headers of its own (the server adds
// those every answer carries), and either a body in memory or a part of an open file.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // A body kept elsewhere (a cached answer), sent instead of `body` when set.
    std::shared_ptr<const std::string> sharedBody;
    // When open, the body is `length` bytes of this file from `offset` on; the server sends
    // them straight from the file and closes it when they are sent.
    FileHandle file;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    void AddHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
    // The value of the header `name` this answer carries (compared exactly), or null.
    const std::string* Header(const std::string& name) const {
        for (const auto& header : headers)
            if (header.first == name)
                return &header.second;
        return nullptr;
    }
};

}  // namespace nemra::web
