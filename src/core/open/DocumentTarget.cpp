/*
 * Turns a catalogue entry into a native path and, when the file's name is that of an archive,
 * hands that path on to be unpacked.
 */
#include "open/DocumentTarget.h"

#include "catalog/NativeFolderPath.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "text/NativePath.h"

namespace nemra {

bool IsArchiveName(std::string_view name) {
    return name.size() >= 3 && (EndsWithNoCase(name, "EXE") || EndsWithNoCase(name, "RAR"));
}

std::string DocumentPath(const CatalogFolder& folder, const CatalogFile& file) {
    if (!IsPathComponent(file.name))
        return {};
    const std::optional<std::string> directory = NativeFolderPath(folder);
    if (!directory)
        return {};
    // No separator is added here, so the directory has to end in one.
    return ResolveNativePath(*directory + Cp1251ToUtf8(file.name));
}

ExtractResult DocumentTarget(const CatalogFolder& folder, const CatalogFile& file,
                             TempDirectory& temp) {
    ExtractResult result;
    std::string path = DocumentPath(folder, file);
    // `document` and `failure` both stay unset, which means nothing to open rather than an error.
    if (path.empty())
        return result;
    if (IsArchiveName(file.name))
        return ExtractArchive(path, temp);
    result.document = std::move(path);
    return result;
}

}  // namespace nemra
