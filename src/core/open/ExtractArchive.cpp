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

using Stage = UnpackFailure::Stage;

UnpackFailure Failure(const std::string& archivePath, const std::string& dir, Stage stage,
                      int code) {
    UnpackFailure failure;
    failure.stage = stage;
    failure.code = code;
    failure.archivePath = archivePath;
    failure.directory = dir;
    return failure;
}

// The directory a failure names: the private one once it is made, else where it goes.
std::string ShownDirectory(const TempDirectory& temp) {
    return temp.Path().empty() ? TempDirectory::BaseDirectory() : temp.Path();
}

// The directory part of an entry path joined by "/": "" for a name alone.
std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string UnpackFailure::Code() const {
    return (stage == Stage::Opening ? "rar arc=" : "rar read=") + std::to_string(code);
}

std::string UnpackFailure::Log() const {
    return archivePath + "\n" + directory + "\n" + Code();
}

ExtractResult ExtractArchive(const std::string& archivePath, TempDirectory& temp) {
    ExtractResult result;
    Stage stage = Stage::Opening;
    try {
        RarArchive archive;
        const int opened = archive.Open(archivePath);
        if (opened != kRarSuccess) {
            result.failure = Failure(archivePath, ShownDirectory(temp), stage, opened);
            result.failure->systemError = archive.OpenError();
            return result;
        }
        stage = Stage::Unpacking;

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
                result.failure = Failure(archivePath, TempDirectory::BaseDirectory(),
                                         Stage::Opening, kRarCreateFailed);
                return result;
            }
            const std::string path = temp.Path() + relative;
            // A path the system cannot use in one piece can neither be opened nor removed.
            if (path.size() >= PATH_MAX) {
                last = kRarCreateFailed;
                result.failure = Failure(archivePath, temp.Path(), stage, last);
                break;
            }
            std::size_t created = 0;
            last = archive.Extract(temp.Descriptor(), created);
            unpacked = true;
            temp.AddDirectories(entry.directory ? relative : ParentOf(relative), created);
            if (last != kRarSuccess) {
                result.failure = Failure(archivePath, temp.Path(), stage, last);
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
            result.failure = Failure(archivePath, temp.Path(), stage, last);
        }
        if (last == kRarSuccess)
            result.document = chosen;
    } catch (const std::bad_alloc&) {
        result = ExtractResult{};
        result.failure = Failure(archivePath, ShownDirectory(temp), stage, kRarNoMemory);
    }
    return result;
}

}  // namespace nemra
