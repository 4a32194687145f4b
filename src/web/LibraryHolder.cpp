/*
 * Keeps one library in service and replaces it when the files on disk change. Load puts the first
 * one in place and has to succeed before Check is called, which reads the current library's stamps
 * without a null test. Check compares those stamps with the disk, waits for a change to settle,
 * builds a replacement and passes it through Serve to Swap. The mutex covers only the current
 * pointer, so calls to Check must not overlap.
 */
#include "web/LibraryHolder.h"

#include "text/Encoding.h"

namespace nemra::web {
namespace {

std::string Describe(const Library& library) {
    std::string text = std::to_string(library.GetCatalog().folders.size()) + " folders, " +
                       std::to_string(library.FileCount()) + " files";
    if (library.HasIndex())
        text += ", content index of " + std::to_string(library.IndexDocuments()) + " documents";
    else
        text += ", no content index";
    return text;
}

}  // namespace

LibraryHolder::LibraryHolder(LibrarySource source, std::function<void(const std::string&)> log)
    : m_source(std::move(source)), m_log(std::move(log)) {}

bool LibraryHolder::Load() {
    std::string error;
    std::string indexError;
    std::shared_ptr<const Library> library = Library::Load(m_source, error, indexError);
    if (!library) {
        m_log(PrintableText(error));
        return false;
    }
    m_seenCatalog = library->CatalogStamp();
    m_seenIndex = library->IndexStamp();
    Serve(std::move(library), indexError);
    return true;
}

std::shared_ptr<const Library> LibraryHolder::Current() const {
    // Copying the pointer while Swap replaces it would be a data race without the lock.
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

void LibraryHolder::Serve(std::shared_ptr<const Library> library, const std::string& indexError) {
    if (!indexError.empty())
        m_log("content search is off: " + PrintableText(indexError));
    // Describe reads the library, so this has to come before the move into Swap.
    m_log("serving " + PrintableText(m_source.catalogPath) + ": " + Describe(*library));
    Swap(std::move(library));
}

void LibraryHolder::Swap(std::shared_ptr<const Library> library) {
    std::shared_ptr<const Library> old;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        old = std::move(m_current);
        m_current = std::move(library);
    }
    // The old library goes when its last request ends; if that is now, outside the lock.
}

LibraryHolder::Outcome LibraryHolder::Check(bool now) {
    const std::shared_ptr<const Library> current = Current();
    const FileStamp catalog = FileStamp::Of(m_source.catalogPath);
    const FileStamp index = Library::IndexStampOf(current->IndexPath());
    const bool catalogChanged = catalog != current->CatalogStamp();
    const bool indexChanged = index != current->IndexStamp();
    if (!now) {
        if (!catalogChanged && !indexChanged) {
            m_pending = false;
            return Outcome::Unchanged;
        }
        if (catalogChanged && !catalog.exists) {
            // A save renames over the file, so it is never missing for long; a file that is gone
            // leaves the old catalog served until one is back.
            return Outcome::Waiting;
        }
        // A refused catalog is not loaded again at each look. If the index has changed too, this
        // test lets the look go on, and the catalog is tried again once both have settled.
        if (catalogChanged && !indexChanged && catalog == m_refusedCatalog)
            return Outcome::Unchanged;
        // The first look at a new stamp sets m_pending and waits; a second look with equal stamps
        // loads. If either file differs again at the second look, its stamps become the ones to
        // match and the wait goes on.
        const bool settled = m_pending && catalog == m_seenCatalog && index == m_seenIndex;
        m_seenCatalog = catalog;
        m_seenIndex = index;
        if (!settled) {
            m_pending = true;
            return Outcome::Waiting;
        }
    }
    m_pending = false;

    std::string error;
    std::string indexError;
    std::shared_ptr<const Library> library;
    if (catalogChanged || now) {
        library = Library::Load(m_source, error, indexError);
        if (!library) {
            // This stamp was taken before the load, so a file replaced since then differs from it
            // and gets its own try.
            m_refusedCatalog = catalog;
            m_log("refused the new catalog, still serving the old one: " + PrintableText(error));
            return Outcome::Refused;
        }
    } else {
        // This cannot fail as a whole: an index that does not open gives a library without content
        // search.
        library = current->WithNewIndex(indexError);
    }
    Serve(std::move(library), indexError);
    return Outcome::Reloaded;
}

}  // namespace nemra::web
