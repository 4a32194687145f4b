/*
 * Climbs the parent links from a folder to the root to collect its names, then joins them from the
 * top down into a directory path.
 */
#include "catalog/NativeFolderPath.h"

#include <algorithm>

#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {

bool NativeNamesBelowRoot(const CatalogFolder& folder, std::vector<std::string>& names) {
    names.clear();
    for (const CatalogFolder* f = &folder; f->parent != nullptr; f = f->parent) {
        // A refusal leaves the names gathered so far in `names`, deepest first, so the list counts
        // only after true.
        if (!IsPathComponent(f->name))
            return false;
        names.push_back(Cp1251ToUtf8(f->name));
    }
    std::reverse(names.begin(), names.end());
    return true;
}

std::optional<std::string> NativeFolderPath(const CatalogFolder& folder) {
    std::vector<std::string> names;
    if (!NativeNamesBelowRoot(folder, names))
        return std::nullopt;
    const CatalogFolder* root = &folder;
    while (root->parent)
        root = root->parent;
    std::string path;
    // The root's name skips the component check, as it may be a whole path.
    AppendNativeDirectory(path, Cp1251ToUtf8(root->name));
    for (const std::string& name : names)
        AppendNativeDirectory(path, name);
    return path;
}

}  // namespace nemra
