#include "catalog/CatalogStorage.h"

#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogListing.h"
#include "catalog/FileIo.h"

namespace nemra {

void LoadCatalog(const std::string& path, Catalog& catalog) {
    std::string image = ReadFileBytes(path);
    if (image.empty()) {
        // Nothing to parse: a fresh root, listed so that the catalog saves as one folder.
        Catalog empty;
        empty.folders.push_back(&empty);
        catalog.Swap(empty);
        return;
    }
    ReadCatalog(catalog, std::move(image), path);
}

void SaveCatalog(Catalog& catalog, const std::string& path) {
    for (CatalogFolder* folder : catalog.folders)
        SortFiles(folder->files);
    SaveCatalog(static_cast<const Catalog&>(catalog), path);
}

void SaveCatalog(const Catalog& catalog, const std::string& path) {
    CatalogBuffer image;
    WriteCatalog(catalog, image);
    WriteFileSafely(path, image.data);
    // A catalog saved as "x.txt" or "x.rtf" shares its name with a listing: that listing is
    // skipped, as one that cannot be written is, rather than put in the catalog's place.
    if (const std::string text = ListingPath(path, ".txt"); text != path)
        WriteTextListing(catalog, text);
    if (const std::string rtf = ListingPath(path, ".rtf"); rtf != path)
        WriteRtfListing(catalog, rtf);
}

}  // namespace nemra
