/*
 * Finds the selected file among the matches by comparing pointers and returns the index after it.
 */
#include "index/NextTextMatch.h"

namespace nemra {

std::optional<std::size_t> NextTextMatch(const std::vector<TextMatch>& matches,
                                         const CatalogFolder* folder, const CatalogFile* file,
                                         bool textEdited) {
    std::size_t next = 0;
    if (!textEdited && folder && file) {
        for (std::size_t i = 0; i < matches.size(); ++i) {
            if (matches[i].ref.folder == folder && matches[i].ref.File() == file) {
                next = i + 1;
                break;
            }
        }
    }
    // Covers both an empty list and a selected last match: with three matches, index 2 gives next
    // 3, hence nothing.
    if (next >= matches.size())
        return std::nullopt;
    return next;
}

}  // namespace nemra
