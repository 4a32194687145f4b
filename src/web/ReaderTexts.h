#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalog/Catalog.h"
#include "web/Route.h"

// Every text a reader of the page sees, in UTF-8, in one place: the page shows only what the
// server sends, so the wording here is the wording of the page.
namespace nemra::web {

// The caption: the first line of the root's description, " - ", its second line; without a
// description the program's default title and its name.
std::string CatalogCaption(const Catalog& catalog);
// What the tree shows for the root: the last name of the library directory, never the whole
// path of the server's disk.
std::string RootItemText(const std::string& libraryDirectory);
// The title of the list's description column for a folder, a complex and a search result.
std::string FolderListTitle(const CatalogFolder& folder);
std::string ComplexListTitle(int number);
std::string FoundLine(std::size_t found, std::size_t examined);
// The search text (code page 1251) is too short / found nothing.
std::string TooShortText();
std::string NoMatchText(std::string_view searchText1251);

// Opening a document. `name` is the catalogued file's name (UTF-8).
std::string MissingDocumentText(std::string_view name);
std::string ArchiveFailedText(std::string_view name);
std::string ArchiveWithoutDocumentText(std::string_view name);
std::string ArchiveListTitle(std::string_view name);
std::string ServerBusyText();

// Content search.
std::string NoIndexText();
std::string IndexFailedText();

// A request refused before anything was looked up, and an address the catalog does not have.
std::string RefusalText(Refusal refusal);
std::string NotInCatalogText();
std::string InternalErrorText();
// The heading of an error page for a status.
std::string StatusHeading(int status);

// The fixed labels of the page: the search bar, the columns.
struct PageLabels {
    std::string complexes;     // the complexes box
    std::string textSearch;    // the content search box
    std::string search;        // the search button
    std::string findNext;      // the next-match button
    std::string findNextHint;  // its tooltip, with the key
    std::string combine;       // the button that shows a result's folder in the tree
    std::string description;   // the description column's title before a choice
    std::string snippet;       // the column of document text in a content search
    std::string searchBox;     // the search box's accessible name
};
const PageLabels& Labels();

}  // namespace nemra::web
