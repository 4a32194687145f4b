/*
 * Walks the catalog's folders in order and returns the first entry that matches the query, taking
 * a folder's files before the folder itself. Entries go to a CatalogMatcher in batches, and
 * `pending` remembers where each one came from: bit i of a result belongs to pending[i].
 */
#include "list/NextMatch.h"

#include <vector>

#include "list/CatalogMatcher.h"

namespace nemra {
namespace {

constexpr std::size_t kFolderItself = static_cast<std::size_t>(-1);

struct Position {
    std::size_t folder;  // index into catalog.folders
    std::size_t file;    // index into that folder's files
};

Position StartPosition(const Catalog& catalog, const CatalogFolder* start,
                       std::optional<std::string_view> selectedFile, bool textEdited) {
    // Folder 0 is the root, so a search that starts over begins at folder 1.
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
        const std::vector<CatalogFile>& files = start->files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Goes on behind the selected file. After the last file, i + 1 equals the file count,
            // and the folder itself comes next.
            if (files[i].name == *selectedFile)
                return {k, i + 1};
        }
    }
    return {k + 1, 0};
}

}  // namespace

NextMatch FindNextMatch(const Catalog& catalog, const SearchQuery& query,
                        const CatalogFolder* start, std::optional<std::string_view> selectedFile,
                        bool textEdited) {
    const Position from = StartPosition(catalog, start, selectedFile, textEdited);
    CatalogMatcher matcher(query);
    std::vector<Position> pending;
    NextMatch found;
    const auto flush = [&] {
        const std::vector<std::uint64_t>& bits = matcher.Evaluate();
        // Positions were added in walk order, so the first set bit is the nearest match.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!CatalogMatcher::IsSet(bits, i))
                continue;
            found.folder = catalog.folders[pending[i].folder];
            if (pending[i].file != kFolderItself) {
                found.fileIndex = pending[i].file;
                found.file = &found.folder->files[pending[i].file];
            }
            return true;
        }
        // Both are emptied together; otherwise the bits and positions of the next batch would no
        // longer line up.
        matcher.Clear();
        pending.clear();
        return false;
    };
    const auto add = [&](const CatalogEntry& entry, Position at) {
        pending.push_back(at);
        return matcher.Add(entry) && flush();
    };
    for (std::size_t k = from.folder; k < catalog.folders.size(); ++k) {
        CatalogFolder* folder = catalog.folders[k];
        if (!folder)
            continue;
        for (std::size_t i = k == from.folder ? from.file : 0; i < folder->files.size(); ++i) {
            if (add(folder->files[i], {k, i}))
                return found;
        }
        if (add(*folder, {k, kFolderItself}))
            return found;
    }
    // Entries added since the last flush are still unjudged; without this call a match among them
    // would be lost.
    flush();
    return found;
}

}  // namespace nemra
