/*
 * Turns a catalog file into the document to open: an ordinary file gives its own path, an archive
 * is first unpacked into the temporary directory.
 */
#include "open/DocumentTarget.h"

#include "text/CaseFolding.h"
#include "text/NativePath.h"

namespace nemra {

bool IsArchiveName(std::string_view name) {
    return name.size() >= 3 && (EndsWithNoCase(name, "EXE") || EndsWithNoCase(name, "RAR"));
}

std::string DocumentPath(const CatalogFolder& folder, const CatalogFile& file) {
    if (!IsPathComponent(file.name))
        return {};
    // The topmost folder, which has no parent, is not checked by name. One unusable name below it
    // empties the whole path.
    for (const CatalogFolder* f = &folder; f->parent != nullptr; f = f->parent) {
        if (!IsPathComponent(f->name))
            return {};
    }
    return ResolveNativePath(CatalogPathToNative(folder.GetFullPath() + file.name));
}

ExtractResult DocumentTarget(const CatalogFolder& folder, const CatalogFile& file,
                             TempDirectory& temp) {
    ExtractResult result;
    std::string path = DocumentPath(folder, file);
    if (path.empty())
        return result;
    if (IsArchiveName(file.name))
        return ExtractArchive(path, temp);
    result.document = std::move(path);
    return result;
}

}  // namespace nemra
