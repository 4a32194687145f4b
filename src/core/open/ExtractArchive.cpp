#include "open/ExtractArchive.h"

#include <climits>
#include <new>
#include <string>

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

// The directory a message names: the private one once it is made, else where it goes.
std::string ShownDirectory(const TempDirectory& temp) {
    return temp.Path().empty() ? TempDirectory::BaseDirectory() : temp.Path();
}

// The directory part of an entry path joined by "/": "" for a name alone.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

ExtractResult ExtractArchive(const std::string& archivePath, TempDirectory& temp) {
    ExtractResult result;
    const char* kind = "rar arc=";
    try {
        RarArchive archive;
        const int opened = archive.Open(archivePath);
        if (opened != kRarSuccess) {
            result.message = Message(archivePath, ShownDirectory(temp), kind, opened);
            return result;
        }
        kind = "rar read=";

        std::string chosen;
        int last = kRarSuccess;
        bool unpacked = false;
        RarEntryHeader entry;
        while (archive.ReadHeader(entry) == kRarSuccess) {
            const std::string relative = NormalEntryPath(entry.name);
            if (entry.link || IsUnsafeEntryPath(entry.name) || relative.empty()) {
                archive.Skip();
                continue;
            }
            // Made only now, so that input without anything to unpack leaves nothing behind.
            if (!temp.Make()) {
                result.message = Message(archivePath, TempDirectory::BaseDirectory(),
                                         "rar arc=", kRarCreateFailed);
                return result;
            }
            const std::string path = temp.Path() + relative;
            // A path the system cannot use in one piece can neither be opened nor removed.
            if (path.size() >= PATH_MAX) {
                last = kRarCreateFailed;
                result.message = Message(archivePath, temp.Path(), kind, last);
                break;
            }
            std::size_t created = 0;
            last = archive.Extract(temp.Descriptor(), created);
            unpacked = true;
            temp.AddDirectories(entry.directory ? relative : ParentOf(relative), created);
            if (last != kRarSuccess) {
                result.message = Message(archivePath, temp.Path(), kind, last);
                break;
            }
            if (entry.directory)
                continue;
            temp.AddFile(relative);
            if (chosen.empty() && path.size() >= 4 && EndsWithNoCase(path, "DOC"))
                chosen = path;
        }
        archive.Close();
        // What was unpacked lies in the directory held; when its name no longer leads there,
        // the path of the document would open something else.
        if (last == kRarSuccess && unpacked && !temp.InPlace()) {
            last = kRarCreateFailed;
            result.message = Message(archivePath, temp.Path(), kind, last);
        }
        if (last == kRarSuccess)
            result.document = chosen;
    } catch (const std::bad_alloc&) {
        result = ExtractResult{};
        result.message = Message(archivePath, ShownDirectory(temp), kind, kRarNoMemory);
    }
    return result;
}

}  // namespace nemra
