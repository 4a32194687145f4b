/*
 * Loads a catalog into a snapshot that requests share, and lends out handles on its content index.
 * Load reads the catalog, settles its directory and file count and then calls OpenIndex;
 * WithNewIndex shares the loaded catalog and repeats only the index step. OpenIndex leaves one
 * idle handle, LeaseIndex takes an idle one, opens another or waits, and the end of a lease passes
 * the handle to Return, which wakes a waiter. Once the library is handed out, m_idle and m_open
 * are used under m_indexMutex.
 */
#include "web/Library.h"

#include <climits>
#include <cstdlib>
#include <thread>

#include "catalog/CatalogStorage.h"
#include "catalog/LibraryDirectory.h"
#include "index/ContentIndexPath.h"
#include "index/IndexError.h"

namespace nemra::web {
namespace {

// Empty means failure, as a resolved path is absolute and has at least one character; Load tests
// for that.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return {};
    return resolved;
}

}  // namespace

std::shared_ptr<const Library> Library::Load(const LibrarySource& source, std::string& error,
                                             std::string& indexError) {
    std::shared_ptr<Library> library(new Library());
    library->m_source = source;
    // Stamped before reading starts, so that a replacement during the load shows in the comparison
    // after it.
    library->m_catalogStamp = FileStamp::Of(source.catalogPath);
    auto catalog = std::make_shared<Catalog>();
    try {
        LoadCatalog(source.catalogPath, *catalog);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    // A file replaced while it was read may have been read in part from each version: such a
    // load is thrown away, and the next look finds the file settled.
    if (FileStamp::Of(source.catalogPath) != library->m_catalogStamp) {
        error = source.catalogPath + ": changed while it was read";
        return nullptr;
    }
    library->m_directory = NameRootAfterLibrary(*catalog, source.catalogPath, source.libraryOption);
    library->m_realDirectory = RealPath(library->m_directory);
    if (library->m_realDirectory.empty()) {
        error = library->m_directory + ": the library directory cannot be found";
        return nullptr;
    }
    for (const CatalogFolder* folder : catalog->folders)
        library->m_fileCount += folder->files.size();
    library->m_catalog = std::move(catalog);
    library->m_cache = std::make_unique<ResponseCache>(source.cacheBytes);
    library->OpenIndex(source, indexError);
    return library;
}

std::shared_ptr<const Library> Library::WithNewIndex(std::string& indexError) const {
    std::shared_ptr<Library> library(new Library());
    library->m_source = m_source;
    library->m_catalog = m_catalog;
    library->m_directory = m_directory;
    library->m_realDirectory = m_realDirectory;
    library->m_fileCount = m_fileCount;
    library->m_catalogStamp = m_catalogStamp;
    // Cached answers are not carried over, since those of content searches came from the old
    // index.
    library->m_cache = std::make_unique<ResponseCache>(m_source.cacheBytes);
    library->OpenIndex(m_source, indexError);
    return library;
}

Library::~Library() = default;

FileStamp Library::IndexStampOf(const std::string& indexPath) {
    // A commit rewrites the version file; a rebuilt index put in place of the old one is
    // another directory.
    FileStamp stamp = FileStamp::Of(indexPath + "/iamglass");
    const FileStamp directory = FileStamp::Of(indexPath);
    stamp.device ^= directory.inode << 1;
    return stamp;
}

void Library::OpenIndex(const LibrarySource& source, std::string& indexError) {
    m_indexPath = ContentIndexPath(source.catalogPath);
    m_indexStamp = IndexStampOf(m_indexPath);
    std::optional<IndexError> refused;
    std::unique_ptr<ContentIndex> index = ContentIndex::Open(m_indexPath, refused);
    if (!index) {
        if (refused)
            indexError = refused->what();
        return;
    }
    index->SetThreads(source.indexThreads);
    m_indexDocuments = index->DocumentCount();
    auto handle = std::make_unique<IndexHandle>();
    handle->index = std::move(index);
    handle->keys = std::make_unique<IndexKeyMap>(*m_catalog);
    // No lock is needed here: the library is still known to its builder alone.
    m_idle.push_back(std::move(handle));
    m_open = 1;
    // hardware_concurrency may report 0, which counts as one core. With 8 cores and 2 threads per
    // search, 4 handles may be open; with 1 core the quotient is 0 and is raised to 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    m_most = std::max(1u, cores / std::max(1u, source.indexThreads));
}

Library::IndexLease Library::LeaseIndex() const {
    std::unique_lock<std::mutex> lock(m_indexMutex);
    for (;;) {
        if (!m_idle.empty()) {
            std::unique_ptr<IndexHandle> handle = std::move(m_idle.back());
            m_idle.pop_back();
            return IndexLease(*this, std::move(handle));
        }
        if (m_open < m_most)
            break;
        m_indexFree.wait(lock);
    }
    // Counted before the lock is let go, so that threads arriving during the open cannot exceed
    // m_most. The open itself runs unlocked and holds up no Return.
    ++m_open;
    lock.unlock();
    std::optional<IndexError> error;
    auto handle = std::make_unique<IndexHandle>();
    handle->index = ContentIndex::Open(m_indexPath, error);
    if (!handle->index) {
        // The failed handle gives up its place, and one waiter is woken to try an open of its own.
        lock.lock();
        --m_open;
        m_indexFree.notify_one();
        throw error ? *error : IndexError(IndexError::Kind::Damaged, m_indexPath);
    }
    handle->index->SetThreads(m_source.indexThreads);
    handle->keys = std::make_unique<IndexKeyMap>(*m_catalog);
    return IndexLease(*this, std::move(handle));
}

void Library::Return(std::unique_ptr<IndexHandle> handle) const {
    const std::lock_guard<std::mutex> lock(m_indexMutex);
    m_idle.push_back(std::move(handle));
    m_indexFree.notify_one();
}

// A moved-from lease has a null handle, so each handle goes back once. The lease keeps a bare
// pointer: the library must outlive it.
Library::IndexLease::~IndexLease() {
    if (m_handle)
        m_library->Return(std::move(m_handle));
}

}  // namespace nemra::web
