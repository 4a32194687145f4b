#include "catalog/CatalogStorage.h"

#include <cerrno>
#include <new>

#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogListing.h"
#include "catalog/FileError.h"
#include "catalog/FileIo.h"
#include "catalog/InputFile.h"

namespace nemra {

void LoadCatalog(const std::string& path, Catalog& catalog) {
    InputFile file(path);
    // Parsed as it is read: a file that goes wrong early is refused on its first bytes.
    CatalogBuffer image(
        [&file](char* buffer, std::size_t size) { return file.Read(buffer, size); });
    if (image.AtEnd()) {
        // Nothing to parse: a fresh root, listed so that the catalog saves as one folder.
        Catalog empty;
        empty.folders.push_back(&empty);
        catalog.Swap(empty);
        return;
    }
    ReadCatalog(catalog, image, path);
}

void SaveCatalog(Catalog& catalog, const std::string& path) {
    for (CatalogFolder* folder : catalog.folders)
        SortFiles(folder->files);
    SaveCatalog(static_cast<const Catalog&>(catalog), path);
}

void SaveCatalog(const Catalog& catalog, const std::string& path) {
    CatalogBuffer image;
    try {
        WriteCatalog(catalog, image);
    } catch (const std::bad_alloc&) {
        throw FileError(path, ENOMEM);
    }
    WriteFileSafely(path, image.data);
    // A catalog saved as "x.txt" or "x.rtf" shares its name with a listing: that listing is
    // skipped, as one that cannot be written is, rather than put in the catalog's place.
    if (const std::string text = ListingPath(path, ".txt"); text != path)
        WriteTextListing(catalog, text);
    if (const std::string rtf = ListingPath(path, ".rtf"); rtf != path)
        WriteRtfListing(catalog, rtf);
}

}  // namespace nemra
