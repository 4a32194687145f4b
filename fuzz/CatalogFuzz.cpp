// Any bytes as a catalog file: either refused without touching the catalog, or accepted as a
// well-linked tree that writes back to an image the reader takes again unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "catalog/Catalog.h"
#include "catalog/CatalogBuffer.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogFormatError.h"
#include "text/CaseFolding.h"

namespace {

std::string Image(const nemra::Catalog& c) {
    nemra::CatalogBuffer b;
    nemra::WriteCatalog(c, b);
    return b.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    nemra::Catalog catalog;
    catalog.name = "before";
    catalog.FindOrCreateFolder("kept");
    catalog.RebuildFolders();
    try {
        nemra::ReadCatalog(catalog, input, "fuzz.nm");
    } catch (const nemra::CatalogFormatError& e) {
        nemra::FuzzCheck(e.cause() == nemra::CatalogFormatError::badIndex);
        nemra::FuzzCheck(catalog.name == "before" && catalog.folders.size() == 2 &&
                         catalog.children.size() == 1 && catalog.children[0]->name == "kept");
        return 0;
    }

    bool sorted = true;
    nemra::FuzzCheck(!catalog.folders.empty() && catalog.folders[0] == &catalog);
    for (std::size_t i = 1; i < catalog.folders.size(); ++i) {
        const nemra::CatalogFolder* f = catalog.folders[i];
        nemra::FuzzCheck(f->parent != nullptr && f->depth == f->parent->depth + 1);
        nemra::FuzzCheck(std::count_if(f->parent->children.begin(), f->parent->children.end(),
                                       [f](const auto& c) { return c.get() == f; }) == 1);
    }
    for (const nemra::CatalogFolder* f : catalog.folders) {
        sorted = sorted &&
                 std::is_sorted(f->files.begin(), f->files.end(), [](const auto& a, const auto& b) {
                     return nemra::NameLess(a.name, b.name);
                 });
    }
    const std::string written = Image(catalog);
    // Files are written in name order and negative counts as 0, so an image already in name
    // order comes back at its size (byte for byte when no count was negative); any image
    // written once is stable.
    if (sorted)
        nemra::FuzzCheck(written.size() == input.size());
    nemra::Catalog again;
    nemra::ReadCatalog(again, written, "again.nm");
    nemra::FuzzCheck(Image(again) == written);
    return 0;
}
