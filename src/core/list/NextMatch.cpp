/*
 * Finds the next matching entry by turning the selection into a start position and walking the
 * catalog from there. Entries are matched in batches: each goes into the matcher and its position
 * into a parallel list, and a full batch is evaluated at once. The earliest hit in the batch ends
 * the scan.
 */
#include "list/NextMatch.h"

#include <vector>

#include "list/CatalogMatcher.h"
#include "list/CatalogWalk.h"

namespace nemra {
namespace {

using Position = CatalogWalk::Position;

Position StartPosition(const Catalog& catalog, const CatalogFolder* start,
                       std::optional<std::string_view> selectedFile, bool textEdited) {
    const Position overAgain{1, 0};
    if (textEdited || !start || start == static_cast<const CatalogFolder*>(&catalog)) {
        return overAgain;
    }
    const std::vector<CatalogFolder*>& folders = catalog.folders;
    std::size_t k = 0;
    while (k < folders.size() && folders[k] != start)
        ++k;
    if (k == folders.size())
        return overAgain;
    if (k == 0)
        return overAgain;  // the root, however it is reached
    if (selectedFile) {
        const CatalogFiles& files = start->files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // The first file of that name counts. After the folder's last file, i + 1 equals
            // files.size(), which leaves the folder itself as the next entry.
            if (files[i].Name() == *selectedFile)
                return {k, i + 1};
        }
    }
    // For the last folder this is one past the end of the list, so nothing is left to visit.
    return {k + 1, 0};
}

}  // namespace

NextMatch FindNextMatch(const Catalog& catalog, const SearchQuery& query,
                        const CatalogFolder* start, std::optional<std::string_view> selectedFile,
                        bool textEdited) {
    // The next match is often close by: start with a small batch.
    CatalogMatcher matcher(query, 32);
    std::vector<Position> pending;
    NextMatch found;
    // Bit i answers for pending[i], so both are filled together and cleared together; going
    // through them in order yields the earliest match.
    const auto flush = [&] {
        const std::vector<std::uint64_t>& bits = matcher.Evaluate();
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!CatalogMatcher::IsSet(bits, i))
                continue;
            found.folder = catalog.folders[pending[i].folder];
            if (pending[i].file != CatalogWalk::kFolderItself) {
                found.fileIndex = pending[i].file;
                found.file = &found.folder->files[pending[i].file];
            }
            return true;
        }
        matcher.Clear();
        pending.clear();
        return false;
    };
    const Position from = StartPosition(catalog, start, selectedFile, textEdited);
    for (CatalogWalk walk(catalog.folders, from, true); walk.Entry(); walk.Advance()) {
        pending.push_back(walk.At());
        if (matcher.Add(*walk.Entry()) && flush())
            return found;
    }
    // The last batch is seldom full and still has to be evaluated; without a hit, found stays
    // empty.
    flush();
    return found;
}

}  // namespace nemra
