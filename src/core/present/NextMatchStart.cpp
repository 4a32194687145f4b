/*
 * Falls through three starting points, so the resulting folder is never null.
 */
#include "present/NextMatchStart.h"

namespace nemra {

NextMatchStart StartOfNextMatch(const Catalog& catalog, const FileRef* selectedRow,
                                const CatalogFolder* currentFolder) {
    NextMatchStart start;
    if (selectedRow && selectedRow->folder) {
        start.folder = selectedRow->folder;
        // A null File() leaves fileName unset, and the search then starts from the folder alone.
        if (const CatalogFile* file = selectedRow->File())
            start.fileName = file->Name();
        return start;
    }
    start.folder = currentFolder ? currentFolder : &catalog;
    return start;
}

}  // namespace nemra
