#include "catalog/CatalogStorage.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <new>
#include <optional>
#include <thread>

#include "catalog/BlockOutput.h"
#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogListing.h"
#include "catalog/FileError.h"
#include "catalog/FileIo.h"
#include "catalog/InputFile.h"
#include "catalog/SafeFileWriter.h"
#include "text/CaseFolding.h"
#include "thread/TryStartThread.h"

namespace nemra {

void LoadCatalog(const std::string& path, Catalog& catalog) {
    InputFile file(path);
    // Parsed as it is read: a file that goes wrong early is refused on its first bytes.
    CatalogBuffer image([&file](char* buffer, std::size_t size) { return file.Read(buffer, size); },
                        file.Size());
    // Only a file that was empty when opened is looked at before parsing.
    if (file.Size() == 0 && image.AtEnd()) {
        // Nothing to parse: a fresh root, listed so that the catalog saves as one folder.
        Catalog empty;
        empty.folders.push_back(&empty);
        catalog.Swap(empty);
        return;
    }
    ReadCatalog(catalog, image, path);
}

void SaveCatalog(Catalog& catalog, const std::string& path) {
    const auto notBefore = [](const CatalogFile& a, const CatalogFile& b) {
        return !NameLess(a.Name(), b.Name());
    };
    // Most folders are in name order already (every save leaves them so), and a sort of names
    // that all differ cannot move them: those stay untouched. Equal names are sorted as ever,
    // since the sort may order them differently from how they are stored.
    for (CatalogFolder* folder : catalog.folders) {
        CatalogFiles& files = folder->files;
        if (std::adjacent_find(files.begin(), files.end(), notBefore) != files.end())
            SortFiles(files);
    }
    SaveCatalog(static_cast<const Catalog&>(catalog), path);
}

namespace {

// A listing written into a temporary file of its own while the catalog image is written, on a
// thread of its own where one can be started. It takes its place only once the image has
// taken its own, so a save that fails leaves the old listings with the old catalog; a listing
// that fails is skipped, as one that cannot be written always is.
class ListingSave {
public:
    using Write = void (*)(const Catalog&, BlockOutput&);

    ListingSave(const Catalog& catalog, std::string path, Write write,
                std::shared_future<bool> imageSaved)
        : m_catalog(catalog),
          m_path(std::move(path)),
          m_write(write),
          m_imageSaved(std::move(imageSaved)),
          // With no thread to spare, the listing is written after the image instead.
          m_thread(TryStartThread([this] { Run(); })) {}
    // Without Finish, only a thread already running is waited for.
    ~ListingSave() {
        if (m_thread.joinable())
            m_thread.join();
    }
    ListingSave(const ListingSave&) = delete;
    ListingSave& operator=(const ListingSave&) = delete;

    // Waits for the listing; the image's outcome must be known by then.
    void Finish() {
        if (m_thread.joinable()) {
            m_thread.join();
        } else if (!m_done) {
            Run();
        }
    }

private:
    void Run() {
        m_done = true;
        try {
            SafeFileWriter file(m_path);
            BlockOutput out([&file](std::string_view block) { file.Write(block); },
                            BlockOutput::Flushing::Background);
            m_write(m_catalog, out);
            out.Flush();
            // Made again on every save and never read back: the listing need not reach the
            // disk before the save returns, only replace the old one whole.
            if (m_imageSaved.get())
                file.Commit(SafeFileWriter::Durability::Cached);
        } catch (const FileError&) {
        } catch (const std::bad_alloc&) {
        }
    }

    const Catalog& m_catalog;
    const std::string m_path;
    const Write m_write;
    std::shared_future<bool> m_imageSaved;
    bool m_done = false;
    std::thread m_thread;  // last: it starts once the members above exist
};

void WriteText(const Catalog& catalog, BlockOutput& out) {
    WriteTextListing(catalog, out);
}

void WriteRtf(const Catalog& catalog, BlockOutput& out) {
    WriteRtfListing(catalog, out);
}

void WriteImage(const Catalog& catalog, const std::string& path) {
    SafeFileWriter file(path);
    BlockOutput out([&file](std::string_view block) { file.Write(block); },
                    BlockOutput::Flushing::Background);
    WriteCatalog(catalog, out);
    out.Flush();
    file.Commit();
}

}  // namespace

void SaveCatalog(const Catalog& catalog, const std::string& path) {
    std::promise<bool> imageSaved;
    const std::shared_future<bool> outcome = imageSaved.get_future().share();
    // A catalog saved as "x.txt" or "x.rtf" shares its name with a listing: that listing is
    // skipped, as one that cannot be written is, rather than put in the catalog's place.
    std::optional<ListingSave> text;
    std::optional<ListingSave> rtf;
    try {
        if (std::string listing = ListingPath(path, ".txt"); listing != path)
            text.emplace(catalog, std::move(listing), WriteText, outcome);
        if (std::string listing = ListingPath(path, ".rtf"); listing != path)
            rtf.emplace(catalog, std::move(listing), WriteRtf, outcome);
        WriteImage(catalog, path);
    } catch (const std::bad_alloc&) {
        imageSaved.set_value(false);
        throw FileError(path, ENOMEM);
    } catch (...) {
        imageSaved.set_value(false);
        throw;
    }
    imageSaved.set_value(true);
    if (text)
        text->Finish();
    if (rtf)
        rtf->Finish();
}

}  // namespace nemra
