#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "web/Library.h"

namespace nemra::web {

// The library being served, and its replacement when the catalog file or its index changes on
// disk. A replacement is loaded whole beside the served one and then swapped in at once:
// requests that began on the old one finish on it (each holds its own reference), and no
// request ever sees a catalog half loaded. A file that cannot be loaded is refused and the old
// one stays.
class LibraryHolder {
public:
    // `log` receives one line per event (loaded, refused), without a line break.
    LibraryHolder(LibrarySource source, std::function<void(const std::string&)> log);

    // The first load; false (with the reason logged) when the catalog cannot be read.
    bool Load();

    // The library to answer a request from; kept alive by the caller for as long as it needs it.
    std::shared_ptr<const Library> Current() const;

    enum class Outcome {
        Unchanged,  // nothing changed on disk
        Waiting,    // a change was seen; it is loaded once the file has stayed as it is
        Reloaded,   // a new catalog or index is being served
        Refused,    // the new file could not be loaded; the old one is still served
    };
    // Looks at the files. A change is loaded at the second look that finds the file as the first
    // one did, so a file still being copied into place is not read half-written; `now` loads
    // at once (a SIGHUP), even when nothing changed.
    Outcome Check(bool now = false);

private:
    // Logs what `library` serves (and why its content search is off, when `indexError` says)
    // and swaps it in.
    void Serve(std::shared_ptr<const Library> library, const std::string& indexError);
    void Swap(std::shared_ptr<const Library> library);

    LibrarySource m_source;
    std::function<void(const std::string&)> m_log;
    mutable std::mutex m_mutex;  // guards m_current only
    std::shared_ptr<const Library> m_current;
    // What a look saw last, and what last failed to load (not tried again until it changes).
    FileStamp m_seenCatalog;
    FileStamp m_seenIndex;
    FileStamp m_refusedCatalog;
    bool m_pending = false;
};

}  // namespace nemra::web
