/*
 * Walks an archive header by header, either to list the entries that count as documents or to
 * unpack the one at a given place in that list. Both walks use the same entry test and count in
 * archive order, so an index from the list picks the same entry in the second walk as long as the
 * archive is unchanged. Each call opens the archive afresh, and a failed allocation comes back as
 * an error number.
 */
#include "web/ArchiveDocuments.h"

#include <new>

#include "open/EntryPath.h"
#include "open/RarArchive.h"
#include "open/RarError.h"

namespace nemra::web {
namespace {

// Whether the window's extraction would unpack this entry as a file.
bool IsDocument(const RarEntryHeader& entry, std::string& relative) {
    if (entry.directory || entry.link || IsUnsafeEntryPath(entry.name))
        return false;
    relative = NormalEntryPath(entry.name);
    return !relative.empty();
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int ListArchiveDocuments(const std::string& archivePath, std::vector<ArchiveDocument>& documents) {
    documents.clear();
    try {
        RarArchive archive;
        const int opened = archive.Open(archivePath);
        if (opened != kRarSuccess)
            return opened;
        RarEntryHeader entry;
        std::string relative;
        while (archive.ReadHeader(entry) == kRarSuccess) {
            if (IsDocument(entry, relative))
                documents.push_back({relative, entry.unpackedSize});
            archive.Skip();
        }
        archive.Close();
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
    return kRarSuccess;
}

int UnpackArchiveDocument(const std::string& archivePath, std::size_t index, TempDirectory& temp,
                          std::string& relative) {
    try {
        RarArchive archive;
        const int opened = archive.Open(archivePath);
        if (opened != kRarSuccess)
            return opened;
        RarEntryHeader entry;
        std::size_t seen = 0;
        while (archive.ReadHeader(entry) == kRarSuccess) {
            // `seen` rises only for documents, because || stops before the increment for other
            // entries. With index 1 and the entries "d/", "a.txt", "b.txt", the directory is not
            // counted, "a.txt" compares 0 and is skipped, and "b.txt" compares 1 and is unpacked.
            if (!IsDocument(entry, relative) || seen++ != index) {
                archive.Skip();
                continue;
            }
            if (entry.unpackedSize > kMaxUnpackedBytes)
                return kRarCreateFailed;
            if (!temp.Make())
                return kRarCreateFailed;
            std::size_t created = 0;
            const int result = archive.Extract(temp.Descriptor(), created);
            // Recorded before the result is looked at, so that directories made by an extraction
            // that then failed are handed to `temp` too.
            temp.AddDirectories(ParentOf(relative), created);
            if (result != kRarSuccess)
                return result;
            temp.AddFile(relative);
            archive.Close();
            return kRarSuccess;
        }
        archive.Close();
    } catch (const std::bad_alloc&) {
        return kRarNoMemory;
    }
    return kRarEndArchive;  // no document at that place
}

}  // namespace nemra::web
