#include "catalog/Catalog.h"

#include <algorithm>

namespace nemra {

namespace {
constexpr size_t kMaxAncestors = kMaxFolderDepth;
}

CatalogFolder* Catalog::AddUnlinkedFolder() {
    if (folders.empty())
        folders.push_back(this);
    m_unlinked.push_back(std::make_unique<CatalogFolder>());
    folders.push_back(m_unlinked.back().get());
    return folders.back();
}

bool Catalog::LinkFolders() {
    if (folders.empty() || folders.front() != this)
        return false;
    if (m_unlinked.size() != folders.size() - 1)
        return false;

    bool ok = true;
    std::vector<CatalogFolder*> stack;
    stack.reserve(kMaxAncestors);
    stack.push_back(this);
    for (size_t i = 1; i < folders.size(); ++i) {
        CatalogFolder* folder = folders[i];
        if (m_unlinked[i - 1].get() != folder) {
            ok = false;
            break;
        }
        const std::int64_t d = folder->depth;
        const std::int64_t t = stack.back()->depth;
        if (d <= t) {
            const std::int64_t pops = t - d + 1;
            if (pops >= static_cast<std::int64_t>(stack.size())) {
                ok = false;  // would pop the root
                break;
            }
            stack.resize(stack.size() - static_cast<size_t>(pops));
        } else if (d == t + 2) {
            if (stack.size() >= kMaxAncestors) {
                ok = false;
                break;
            }
            stack.push_back(folders[i - 1]);
        }
        CatalogFolder* top = stack.back();
        if (d != static_cast<std::int64_t>(top->depth) + 1) {
            ok = false;
            break;
        }
        folder->parent = top;
        top->children.push_back(std::move(m_unlinked[i - 1]));
    }
    // What was handed over is owned by the tree now; the rest stays with the catalog.
    m_unlinked.erase(std::remove(m_unlinked.begin(), m_unlinked.end(), nullptr), m_unlinked.end());
    return ok;
}

void Catalog::RebuildFolders() {
    folders.clear();
    files.clear();
    CheckTexts(nullptr);
    Flatten(folders);
}

bool Catalog::DeleteFolder(CatalogFolder* folder) {
    if (!folder || folder == this || !folder->parent)
        return false;
    const CatalogFolder* top = folder;
    while (top->parent)
        top = top->parent;
    if (top != this)
        return false;  // a folder of another catalog
    if (!folder->parent->DetachChild(folder))
        return false;
    RebuildFolders();
    return true;
}

void Catalog::Clear() {
    folders.clear();
    children.clear();
    m_unlinked.clear();
    categories.clear();
}

void Catalog::Swap(Catalog& other) {
    // The roots' records with their stores: the views move with the blocks they point into.
    std::swap(static_cast<CatalogEntry&>(*this), static_cast<CatalogEntry&>(other));
    std::swap(m_texts, other.m_texts);
    std::swap(m_nextCheck, other.m_nextCheck);
    std::swap(files, other.files);
    std::swap(depth, other.depth);
    std::swap(children, other.children);
    std::swap(treeItem, other.treeItem);
    std::swap(folders, other.folders);
    std::swap(categories, other.categories);
    std::swap(m_unlinked, other.m_unlinked);
    for (Catalog* c : {this, &other}) {
        for (const auto& child : c->children)
            child->parent = c;
        if (!c->folders.empty())
            c->folders.front() = c;
    }
}

}  // namespace nemra
