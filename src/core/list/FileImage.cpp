/*
 * Chooses a row's image; the first test that holds wins.
 */
#include "list/FileImage.h"

#include "catalog/CatalogListing.h"
#include "text/CaseFolding.h"

namespace nemra {

StripImage FileImage(const CatalogFile& file) {
    if (file.IsMissing())
        return StripImage::Missing;
    if (file.description.empty())
        return StripImage::QuestionMark;
    // A bare ".doc" has four characters, so it falls through to PageW.
    const std::string_view shown = StripExeView(file.name);
    if (shown.size() > 4 && EndsWithNoCase(shown, "doc"))
        return StripImage::TextPage;
    return StripImage::PageW;
}

}  // namespace nemra
