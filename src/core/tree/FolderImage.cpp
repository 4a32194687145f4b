/*
 * Works the image out afresh on each call and keeps nothing; a folder with no files of its own
 * gets the closed folder.
 */
#include "tree/FolderImage.h"

namespace nemra {

StripImage FolderImage(const CatalogFolder& folder) {
    for (const CatalogFile& file : folder.files) {
        if (file.description.empty() || file.IsMissing())
            return StripImage::QuestionMark;
    }
    return StripImage::ClosedFolder;
}

StripImage CategoryImage(int number) {
    return number >= 1 && number <= 9 ? StripImage::OpenFolder : StripImage::ClosedFolder;
}

}  // namespace nemra
