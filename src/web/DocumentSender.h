#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "catalog/CatalogFile.h"
#include "catalog/CatalogFolder.h"
#include "web/HttpRequest.h"
#include "web/HttpResponse.h"
#include "web/Library.h"
#include "web/MimeDatabase.h"

namespace nemra::web {

// Sends a catalogued document. A plain document goes as it lies, with its type, its name,
// ranges and validators; a document in an archive is unpacked into a private directory of
// its own, sent from the open file and removed at once (the file lives on only as long as the
// answer reads it), and an archive of several documents is answered with their list.
//
// Nothing of the request reaches the file system but through the catalog: the path is the
// catalogued file's, and what it opens must be a regular file that lies below the library
// directory as the system resolves it, so no link leads out of the library.
class DocumentSender {
public:
    // At most `unpacksAtOnce` archives are unpacked at a time; a request that finds none free
    // within `unpackWait` is told to come back later. `log` gets what the page does not say
    // (the archive's error number, a file outside the library).
    DocumentSender(const MimeDatabase& mime, unsigned unpacksAtOnce,
                   std::chrono::milliseconds unpackWait,
                   std::function<void(const std::string&)> log);

    // `address` is the file's address path (for the links of an archive's list).
    HttpResponse Send(const Library& library, const CatalogFolder& folder, const CatalogFile& file,
                      const std::string& address, std::optional<std::size_t> entry,
                      const HttpRequest& request);

private:
    // `name` is the file's name, `shown` its path as a message shows it (UTF-8).
    HttpResponse SendArchive(const std::string& name, const std::string& shown,
                             const std::string& address, int archiveFd,
                             std::optional<std::size_t> entry, const HttpRequest& request);
    bool TakeUnpackSlot();
    void GiveUnpackSlot();

    const MimeDatabase& m_mime;
    std::mutex m_mutex;
    std::condition_variable m_slotFree;
    unsigned m_freeSlots;
    std::chrono::milliseconds m_unpackWait;
    std::function<void(const std::string&)> m_log;
};

// Opens `path` for reading when it is a regular file lying below `realDirectory` once every
// link is followed. -1 otherwise (missing, not a file, or outside).
int OpenBelow(const std::string& path, const std::string& realDirectory);

}  // namespace nemra::web
