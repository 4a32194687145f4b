/*
 * Builds a folder's path by climbing the parent links and then joining the collected names in
 * reverse; the column text replaces an empty path with a slash.
 */
#include "list/FolderPath.h"

#include <vector>

namespace nemra {

std::string FolderPathBelowRoot(const CatalogFolder& folder) {
    std::vector<const CatalogFolder*> chain;
    std::size_t size = 0;
    // The folder without a parent ends the climb and is left out, so the root itself gives an
    // empty chain.
    for (const CatalogFolder* f = &folder; f && f->parent; f = f->parent) {
        chain.push_back(f);
        size += f->Name().size() + 1;
    }
    std::string path;
    path.reserve(size);
    for (auto f = chain.rbegin(); f != chain.rend(); ++f) {
        if (!path.empty())
            path += '/';
        path += (*f)->Name();
    }
    return path;
}

std::string FolderColumnText(const CatalogFolder& folder) {
    std::string path = FolderPathBelowRoot(folder);
    return path.empty() ? std::string("/") : path;
}

}  // namespace nemra
