/*
 * Unpacks an archive into the temporary directory and chooses the first file whose path ends in
 * DOC as the document. What is unpacked is registered with the TempDirectory as the walk goes on.
 * The first failed extraction ends the walk and yields a message instead of a document.
 */
#include "open/ExtractArchive.h"

#include <vector>

#include "open/EntryPath.h"
#include "open/RarArchive.h"
#include "open/RarError.h"
#include "text/CaseFolding.h"

namespace nemra {
namespace {

std::string Message(const std::string& archivePath, const std::string& dir, const char* kind,
                    int code) {
    return archivePath + "\n" + dir + "\n" + kind + std::to_string(code);
}

}  // namespace

ExtractResult ExtractArchive(const std::string& archivePath, TempDirectory& temp) {
    ExtractResult result;
    const std::string dir = temp.Path();
    if (dir.empty()) {
        // There is no directory of our own to name here, so the message shows the base directory.
        result.message =
            Message(archivePath, TempDirectory::BaseDirectory(), "rar arc=", kRarCreateFailed);
        return result;
    }

    RarArchive archive;
    const int opened = archive.Open(archivePath);
    if (opened != kRarSuccess) {
        result.message = Message(archivePath, dir, "rar arc=", opened);
        return result;
    }

    std::string chosen;
    int last = kRarSuccess;
    RarEntryHeader entry;
    while (archive.ReadHeader(entry) == kRarSuccess) {
        if (entry.link || IsUnsafeEntryPath(entry.name) || NormalEntryPath(entry.name).empty()) {
            archive.Skip();
            continue;
        }
        std::vector<std::string> created;
        last = archive.Extract(dir, &created);
        // Registered before the result is looked at, so that directories made by a failed
        // extraction are recorded too.
        for (std::string& d : created)
            temp.AddDirectory(std::move(d));
        if (last != kRarSuccess) {
            result.message = Message(archivePath, dir, "rar read=", last);
            break;
        }
        if (entry.directory)
            continue;
        const std::string path = dir + NormalEntryPath(entry.name);
        temp.AddFile(path);
        if (chosen.empty() && path.size() >= 4 && EndsWithNoCase(path, "DOC"))
            chosen = path;
    }
    archive.Close();
    // `last` holds extraction results only; the header read that ends the loop does not change it.
    if (last == kRarSuccess)
        result.document = chosen;
    return result;
}

}  // namespace nemra
