#include "catalog/Catalog.h"

#include <algorithm>
#include <cstdint>

namespace nemra {

namespace {
constexpr size_t kMaxAncestors = kMaxFolderDepth;
}

void Catalog::ReserveFolders(std::size_t count) {
    folders.reserve(count);
    m_unlinked.reserve(count != 0 ? count - 1 : 0);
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

    // First each folder's parent, as an index into `folders`, up to the first folder whose
    // depth does not fit; then each parent's children, counted so that every list is made
    // once at its size.
    bool ok = true;
    std::vector<std::size_t> parents(folders.size(), 0);
    std::vector<std::size_t> stack;
    stack.reserve(kMaxAncestors);
    stack.push_back(0);
    std::size_t linked = 1;
    for (; linked < folders.size(); ++linked) {
        const std::size_t i = linked;
        if (m_unlinked[i - 1].get() != folders[i]) {
            ok = false;
            break;
        }
        const std::int64_t d = folders[i]->depth;
        const std::int64_t t = folders[stack.back()]->depth;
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
            stack.push_back(i - 1);
        }
        if (d != static_cast<std::int64_t>(folders[stack.back()]->depth) + 1) {
            ok = false;
            break;
        }
        parents[i] = stack.back();
    }
    std::vector<std::uint32_t> counts(folders.size(), 0);
    for (std::size_t i = 1; i < linked; ++i)
        ++counts[parents[i]];
    for (std::size_t i = 0; i < linked; ++i)
        folders[i]->children.reserve(folders[i]->children.size() + counts[i]);
    for (std::size_t i = 1; i < linked; ++i) {
        CatalogFolder* above = folders[parents[i]];
        folders[i]->parent = above;
        above->children.push_back(std::move(m_unlinked[i - 1]));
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
