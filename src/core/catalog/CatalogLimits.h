#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "catalog/Catalog.h"

namespace nemra {

// The first part of a catalog that the catalog file cannot hold, in the order the file is
// written (the same entry a save would refuse), so a front end can say it in its own words.
struct CatalogLimitBreach {
    enum class Quantity {
        Folders,            // the number of folders
        Categories,         // the number of categories
        Depth,              // how deep `folder` lies below the root
        NameLength,         // of `file`, or of `folder` when `file` is null
        DescriptionLength,  // likewise
        Complexes,          // the number of complexes, likewise
        Files,              // the number of files of `folder`
        CategoryText,       // the text length of the category numbered `category`
    };
    Quantity quantity = Quantity::Folders;
    const CatalogFolder* folder = nullptr;
    const CatalogFile* file = nullptr;
    int category = 0;
    std::size_t size = 0;   // what the catalog has
    std::size_t limit = 0;  // what the file holds at most
};

// The one rule of what a catalog file holds; the writer refuses exactly what this finds.
std::optional<CatalogLimitBreach> FindLimitBreach(const Catalog& catalog);

// The technical account of a breach, in English, for a log (CatalogLimitError::what()):
// "Cannot save: the description length of the file "/media/cdrom/A/a.doc" is 40000; a catalog
// file holds at most 32767." A front end words it through present/CatalogMessages.h.
std::string LimitBreachMessage(const CatalogLimitBreach& breach);

// How a refused save names a folder: "the root folder", or "the folder "PATH"" with its native
// path.
std::string FolderLabel(const CatalogFolder& folder);

}  // namespace nemra
