#include "index/IndexSource.h"

#include <unordered_set>

#include "open/DocumentTarget.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {
namespace {

// The "/"-joined names below the root of `folder`, ending in "/" unless empty; false when a
// name cannot be one path component.
bool FolderKey(const CatalogFolder& folder, std::string& key) {
    std::vector<std::string> names;
    if (!NativeNamesBelowRoot(folder, names))
        return false;
    key.clear();
    for (const std::string& name : names) {
        key += name;
        key += '/';
    }
    return true;
}

}  // namespace

std::string IndexKey(const CatalogFolder& folder, const CatalogFile& file) {
    std::string key;
    if (!IsPathComponent(file.name) || !FolderKey(folder, key))
        return {};
    return key + Cp1251ToUtf8(file.name);
}

std::vector<IndexSource> CollectIndexSources(const Catalog& catalog) {
    std::vector<IndexSource> sources;
    std::unordered_set<std::string> seen;
    std::string folderKey;
    for (const CatalogFolder* folder : catalog.folders) {
        if (!folder || folder->files.empty() || !FolderKey(*folder, folderKey))
            continue;
        for (const CatalogFile& file : folder->files) {
            if (!IsPathComponent(file.name))
                continue;
            IndexSource source;
            source.key = folderKey + Cp1251ToUtf8(file.name);
            if (!seen.insert(source.key).second)
                continue;
            source.nativePath = DocumentPath(*folder, file);
            if (source.nativePath.empty())
                continue;
            source.name = Cp1251ToUtf8(file.name);
            source.description = Cp1251ToUtf8(file.description);
            source.archive = IsArchiveName(file.name);
            sources.push_back(std::move(source));
        }
    }
    return sources;
}

IndexKeyMap::IndexKeyMap(const Catalog& catalog) {
    std::string folderKey;
    for (CatalogFolder* folder : catalog.folders) {
        if (!folder || folder->files.empty() || !FolderKey(*folder, folderKey))
            continue;
        for (std::size_t i = 0; i < folder->files.size(); ++i) {
            const CatalogFile& file = folder->files[i];
            if (IsPathComponent(file.name))
                m_refs.emplace(folderKey + Cp1251ToUtf8(file.name), FileRef(folder, i));
        }
    }
}

FileRef IndexKeyMap::Find(const std::string& key) const {
    const auto it = m_refs.find(key);
    return it == m_refs.end() ? FileRef() : it->second;
}

}  // namespace nemra
