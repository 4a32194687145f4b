#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "index/ContentIndex.h"
#include "index/IndexSource.h"
#include "web/FileStamp.h"
#include "web/ResponseCache.h"

namespace nemra::web {

// Where a library comes from: the catalog file and the --library option, as the window and
// nemra-cli take them.
struct LibrarySource {
    std::string catalogPath;
    std::string libraryOption;
    std::size_t cacheBytes = 32u << 20;  // answers kept per catalog
    unsigned indexThreads = 2;           // threads of one content search
};

// One catalog as it is served, loaded whole before it is served and never changed after: every
// request reads it without a lock. Its content index, when there is one, is shared by the
// requests through a few handles, each used by one request at a time.
class Library {
public:
    // Loads the catalog and opens the index beside it. Null, with `error` saying why (in
    // English, for the log), when the catalog cannot be read; an index that cannot be opened
    // only leaves content search off (`indexError` says why).
    static std::shared_ptr<const Library> Load(const LibrarySource& source, std::string& error,
                                               std::string& indexError);
    // The same catalog with the index opened anew (after the index alone was replaced).
    std::shared_ptr<const Library> WithNewIndex(std::string& indexError) const;

    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const Catalog& GetCatalog() const { return *m_catalog; }
    // The library directory, the documents lie below it: as the root is named, and as the
    // system resolves it (links followed), which every opened document must lie below.
    const std::string& Directory() const { return m_directory; }
    const std::string& RealDirectory() const { return m_realDirectory; }
    std::size_t FileCount() const { return m_fileCount; }
    const FileStamp& CatalogStamp() const { return m_catalogStamp; }
    const FileStamp& IndexStamp() const { return m_indexStamp; }
    const std::string& IndexPath() const { return m_indexPath; }
    bool HasIndex() const { return m_indexDocuments.has_value(); }
    std::size_t IndexDocuments() const { return m_indexDocuments.value_or(0); }
    ResponseCache& Cache() const { return *m_cache; }

    // A content index handle with the map of its answers to this catalog's files, lent to one
    // request at a time; it goes back when the lease ends.
    struct IndexHandle {
        std::unique_ptr<ContentIndex> index;
        std::unique_ptr<IndexKeyMap> keys;
    };
    class IndexLease {
    public:
        IndexLease(const Library& library, std::unique_ptr<IndexHandle> handle)
            : m_library(&library), m_handle(std::move(handle)) {}
        IndexLease(IndexLease&&) = default;
        ~IndexLease();
        ContentIndex& Index() const { return *m_handle->index; }
        IndexKeyMap& Keys() const { return *m_handle->keys; }

    private:
        const Library* m_library;
        std::unique_ptr<IndexHandle> m_handle;
    };
    // Waits for a free handle (opening another while fewer than `most` are open). Only when
    // HasIndex(); throws IndexError when another handle cannot be opened.
    IndexLease LeaseIndex() const;

    // The index file whose stamp tells one version of the index from the next.
    static FileStamp IndexStampOf(const std::string& indexPath);

private:
    Library() = default;
    void OpenIndex(const LibrarySource& source, std::string& indexError);
    void Return(std::unique_ptr<IndexHandle> handle) const;

    LibrarySource m_source;
    std::shared_ptr<const Catalog> m_catalog;
    std::string m_directory;
    std::string m_realDirectory;
    std::size_t m_fileCount = 0;
    FileStamp m_catalogStamp;
    FileStamp m_indexStamp;
    std::string m_indexPath;
    std::optional<std::size_t> m_indexDocuments;
    std::unique_ptr<ResponseCache> m_cache;

    mutable std::mutex m_indexMutex;
    mutable std::condition_variable m_indexFree;
    mutable std::vector<std::unique_ptr<IndexHandle>> m_idle;
    mutable unsigned m_open = 0;
    unsigned m_most = 1;
};

}  // namespace nemra::web
