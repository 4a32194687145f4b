#include "index/ContentIndexPath.h"

namespace nemra {

std::string ContentIndexPath(const std::string& catalogPath) {
    const std::size_t slash = catalogPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = catalogPath.rfind('.');
    // A dot that starts the name (".nm") makes a hidden file, not an extension.
    if (dot == std::string::npos || dot <= nameStart)
        return catalogPath + ".idx";
    return catalogPath.substr(0, dot) + ".idx";
}

}  // namespace nemra
