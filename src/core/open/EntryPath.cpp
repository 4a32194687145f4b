/*
 * Splits entry paths at "/" and builds both the path test and the normal form on that split. This
 * is text work alone; the file system is not consulted.
 */
#include "open/EntryPath.h"

namespace nemra {

bool IsUnsafeEntryPath(std::string_view path) {
    if (!path.empty() && path[0] == '/')
        return true;
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        return true;
    }
    // The split drops "." but keeps "..", so it can be found here; "a..b" does not match.
    for (const std::string& part : SplitEntryPath(path)) {
        if (part == "..")
            return true;
    }
    return false;
}

std::vector<std::string> SplitEntryPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    // A trailing slash gives one last empty part, which is dropped: "a//./b/" yields "a" and "b".
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos)
            slash = path.size();
        const std::string_view part = path.substr(pos, slash - pos);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        pos = slash + 1;
    }
    return parts;
}

std::string NormalEntryPath(std::string_view path) {
    std::string joined;
    for (const std::string& part : SplitEntryPath(path)) {
        if (!joined.empty())
            joined += '/';
        joined += part;
    }
    return joined;
}

}  // namespace nemra
