#include "catalog/CatalogFolder.h"

#include <algorithm>
#include <cstdint>

#include "text/CaseFolding.h"
#include "text/FoldedNameIndex.h"

namespace nemra {

CatalogFolder::CatalogFolder(std::string folderName, CatalogFolder* parentFolder)
    : parent(parentFolder) {
    name = std::move(folderName);
}

CatalogFolder* CatalogFolder::FindOrCreateChild(std::string_view childName) {
    for (const auto& child : children) {
        if (EqualsNoCase(child->name, childName))
            return child.get();
    }
    auto created = std::make_unique<CatalogFolder>(std::string(childName), this);
    CatalogFolder* result = created.get();
    const auto less = [](const std::unique_ptr<CatalogFolder>& a,
                         const std::unique_ptr<CatalogFolder>& b) {
        return NameLess(a->name, b->name);
    };
    // A loaded catalog keeps its stored order, which need not be name order: then the whole
    // list is sorted after appending. Otherwise inserting in place gives the same order.
    if (std::is_sorted(children.begin(), children.end(), less)) {
        const auto at = std::upper_bound(children.begin(), children.end(), created, less);
        children.insert(at, std::move(created));
    } else {
        children.push_back(std::move(created));
        std::sort(children.begin(), children.end(), less);
    }
    return result;
}

std::vector<CatalogFolder*> CatalogFolder::FindOrCreateChildren(
    const std::vector<std::string_view>& names) {
    // Keys below `known` are the children, the first of equal names winning as in a scan in
    // order; the keys after them are the children made here.
    const size_t known = children.size();
    std::vector<std::unique_ptr<CatalogFolder>> created;
    const auto keyName = [&](size_t key) -> std::string_view {
        return key < known ? children[key]->name : created[key - known]->name;
    };
    FoldedNameIndex index(known + names.size());
    for (size_t i = 0; i < known; ++i)
        index.FindOrInsert(children[i]->name, i, keyName);
    std::vector<CatalogFolder*> result;
    result.reserve(names.size());
    for (const std::string_view childName : names) {
        const size_t key = index.FindOrInsert(childName, known + created.size(), keyName);
        if (key == FoldedNameIndex::kNone) {
            created.push_back(std::make_unique<CatalogFolder>(std::string(childName), this));
            result.push_back(created.back().get());
        } else {
            result.push_back(key < known ? children[key].get() : created[key - known].get());
        }
    }
    if (created.empty())
        return result;

    const auto less = [](const std::unique_ptr<CatalogFolder>& a,
                         const std::unique_ptr<CatalogFolder>& b) {
        return NameLess(a->name, b->name);
    };
    // As in FindOrCreateChild: children in name order stay so, with the new ones merged in; a
    // stored order that is not name order is replaced by it.
    const bool wasInOrder = std::is_sorted(children.begin(), children.end(), less);
    std::sort(created.begin(), created.end(), less);
    children.reserve(known + created.size());
    for (auto& child : created)
        children.push_back(std::move(child));
    if (wasInOrder) {
        std::inplace_merge(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(known),
                           children.end(), less);
    } else {
        std::sort(children.begin(), children.end(), less);
    }
    return result;
}

CatalogFolder* CatalogFolder::FindOrCreateFolder(std::string_view path) {
    // A path that begins with this folder's name is a full path: its first component then
    // runs from the start up to the first separator after that name.
    size_t searchFrom = 0;
    if (path.size() >= name.size() && EqualsNoCase(path.substr(0, name.size()), name)) {
        searchFrom = name.size();
    }
    const size_t sep = path.find('\\', searchFrom);
    const std::string_view first = sep == std::string_view::npos ? path : path.substr(0, sep);
    CatalogFolder* target = EqualsNoCase(first, name) ? this : FindOrCreateChild(first);
    if (sep == std::string_view::npos)
        return target;

    std::string_view rest = path.substr(sep + 1);
    while (true) {
        const size_t next = rest.find('\\');
        if (next == std::string_view::npos)
            return target->FindOrCreateChild(rest);
        target = target->FindOrCreateChild(rest.substr(0, next));
        rest = rest.substr(next + 1);
    }
}

void CatalogFolder::InsertFile(CatalogFile file) {
    const auto less = [](const CatalogFile& a, const CatalogFile& b) {
        return NameLess(a.name, b.name);
    };
    if (std::is_sorted(files.begin(), files.end(), less)) {
        files.insert(std::upper_bound(files.begin(), files.end(), file, less), std::move(file));
    } else {
        files.push_back(std::move(file));
        SortFiles(files);
    }
}

bool CatalogFolder::EraseFile(const CatalogFile* file) {
    const auto it = std::find_if(files.begin(), files.end(),
                                 [file](const CatalogFile& f) { return &f == file; });
    if (it == files.end())
        return false;
    files.erase(it);
    return true;
}

std::string CatalogFolder::GetFullPath() const {
    std::vector<const CatalogFolder*> chain;
    size_t size = 0;
    for (const CatalogFolder* f = this; f; f = f->parent) {
        chain.push_back(f);
        size += f->name.size() + 1;
    }
    std::string result;
    result.reserve(size);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::string& n = (*it)->name;
        result += n;
        if (!n.empty() && n.back() != '\\')
            result += '\\';
    }
    return result;
}

std::string CatalogFolder::GetFullPath(const CatalogFolder* folder) {
    return folder ? folder->GetFullPath() : std::string("(null)");
}

void CatalogFolder::Flatten(std::vector<CatalogFolder*>& list) {
    // A depth comes from the file and may be anything; one so close to the largest value that
    // the levels below would pass it starts again from 0 (the root's 0 from construction).
    const std::size_t start = list.size();
    if (!NumberSubtree(list)) {
        list.resize(start);
        depth = 0;
        NumberSubtree(list);
    }
}

bool CatalogFolder::NumberSubtree(std::vector<CatalogFolder*>& list) {
    list.push_back(this);
    for (const auto& child : children) {
        if (depth == INT32_MAX)
            return false;
        child->depth = depth + 1;
        if (!child->NumberSubtree(list))
            return false;
    }
    return true;
}

std::unique_ptr<CatalogFolder> CatalogFolder::DetachChild(const CatalogFolder* child) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == children.end())
        return nullptr;
    std::unique_ptr<CatalogFolder> owned = std::move(*it);
    children.erase(it);
    owned->parent = nullptr;
    return owned;
}

}  // namespace nemra
