#pragma once

#include <optional>
#include <string_view>

#include "catalog/Catalog.h"
#include "list/FileRef.h"

namespace nemra {

// Where the next-name command (Shift+F7) starts, as FindNextMatch takes it.
struct NextMatchStart {
    const CatalogFolder* folder = nullptr;
    // The name of the selected row's file, when a row is selected and its file is still there.
    std::optional<std::string_view> fileName;
};

// From what a front end has selected: the folder of the selected row (`selectedRow`, null when
// no row is selected; a row whose file is gone still gives its folder), else the folder it
// shows as current (`currentFolder`, the tree's; null when there is none), else the root.
// The name is valid while the row's folder stays unchanged.
NextMatchStart StartOfNextMatch(const Catalog& catalog, const FileRef* selectedRow,
                                const CatalogFolder* currentFolder);

}  // namespace nemra
