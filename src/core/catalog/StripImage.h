#pragma once

namespace nemra {

// The cells of the image strip (bitmap 130, nine cells of 16 × 16 pixels) by their place in
// it. The folder tree uses the folders and the question mark, the file list the pages, the
// question mark and the cross.
enum class StripImage {
    Blank = 0,
    OpenFolder = 1,
    ClosedFolder = 2,
    SealedPage = 3,
    PageW = 4,
    OpenBook = 5,
    TextPage = 6,
    QuestionMark = 7,
    Missing = 8,  // a red cross with an exclamation mark
};

}  // namespace nemra
