#pragma once

#include <memory>
#include <vector>

#include "catalog/CatalogFolder.h"
#include "catalog/Category.h"

namespace nemra {

// How many levels below the root LinkFolders can link (its stack of ancestors holds 256).
constexpr int kMaxFolderDepth = 256;

// The whole catalog: the root folder of the tree, the pre-order list of every folder and the
// category table. Not copyable or movable: every child points at the root object; use Swap.
class Catalog : public CatalogFolder {
public:
    Catalog() = default;

    std::vector<CatalogFolder*> folders;  // pre-order, root first; does not own
    CategoryTable categories;

    // A new folder that belongs to no parent yet (as while loading): it is appended to
    // `folders` and owned by the catalog until LinkFolders hands it to its parent.
    CatalogFolder* AddUnlinkedFolder();
    // Room for `count` folders in `folders`, the root included, before they are added.
    void ReserveFolders(std::size_t count);

    // Rebuilds `parent` and `children` of every folder from the order and depths in `folders`,
    // whose first entry is the root and whose others were made by AddUnlinkedFolder. Returns
    // false when the depths are not those of a pre-order walk or the tree is deeper than 256
    // levels; links made so far stay, and nothing leaks either way.
    bool LinkFolders();

    // Rebuilds `folders` after a change of the tree's shape: the root gives up its files (the
    // root never keeps files), then the tree is flattened in pre-order with fresh depths.
    void RebuildFolders();

    // Removes a folder other than the root, with its whole subtree, and rebuilds `folders`.
    // Returns false (and changes nothing) for the root or a folder that is not in the tree.
    bool DeleteFolder(CatalogFolder* folder);

    // Empties the tree, `folders` and `categories`; the root's own fields stay.
    void Clear();

    // Exchanges the whole content of two catalogs, fixing the links that point at the roots.
    void Swap(Catalog& other);

private:
    // Folders made by AddUnlinkedFolder and not yet handed to a parent, in the order of
    // folders[1..]; LinkFolders moves them into the tree.
    std::vector<std::unique_ptr<CatalogFolder>> m_unlinked;
};

}  // namespace nemra
