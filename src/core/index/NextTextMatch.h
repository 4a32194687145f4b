#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "catalog/CatalogFile.h"
#include "catalog/CatalogFolder.h"
#include "index/CatalogTextSearch.h"

namespace nemra {

// Shift+F7 over a content search: the matches are stepped through in the order the list
// shows them, best first. From the selected file (`folder` and `file`, as the list gives
// them) the next match is the one after it; when the selection is no match, or the search
// text was edited since the last step, the first. Nothing after the last: there is no
// wrap-around, as in the catalog's own next-name command.
std::optional<std::size_t> NextTextMatch(const std::vector<TextMatch>& matches,
                                         const CatalogFolder* folder, const CatalogFile* file,
                                         bool textEdited);

}  // namespace nemra
