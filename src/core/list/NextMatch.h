#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "catalog/Catalog.h"
#include "list/SearchQuery.h"

namespace nemra {

// Where the next-name command stopped.
struct NextMatch {
    CatalogFolder* folder = nullptr;  // none: nothing matched before the end of the catalog
    CatalogFile* file = nullptr;      // the file that matched; none when the folder matched
    std::size_t fileIndex = 0;        // the file's position in folder->files

    bool Found() const { return folder != nullptr; }
};

// The next-name command's scan (Shift+F7): the first entry after the current position that
// satisfies `query`, in catalog order: the folders of `catalog.folders`, inside each its
// files in stored order and then the folder itself. There is no wrap-around, and the root
// and its own files are never visited.
//
// The current position is given by what is selected:
// - `start`: the folder of the selected list row; with no row, the folder of the tree's
//   current item; with neither, the root (null is taken as the root as well);
// - `selectedFile`: the name of the selected row's file, when a row gave one;
// - `textEdited`: whether the search text was edited since the last next-name command
//   (the frame's TakeSearchTextEdited()).
// The scan starts at the first file of the second folder when the text was edited or
// `start` is the root, or when `start` is not in `folders` at all (the selection belongs to
// no folder of the walk, so it gives no position). Otherwise, with a selected file that
// `start` holds under exactly that name, it starts at the file after it; in every other case
// at the first file of the folder after `start`.
//
// Answers are those of EntryMatches for each entry, computed from the catalog as it is now.
NextMatch FindNextMatch(const Catalog& catalog, const SearchQuery& query,
                        const CatalogFolder* start, std::optional<std::string_view> selectedFile,
                        bool textEdited);

}  // namespace nemra
