#pragma once

#include <stdexcept>
#include <string>

namespace nemra {

// A catalog that the file format cannot hold (a count or a text length over 32767). The
// message names the first entry that does not fit; nothing has been written.
class CatalogLimitError : public std::runtime_error {
public:
    explicit CatalogLimitError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace nemra
