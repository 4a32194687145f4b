#pragma once

#include <QString>
#include <array>
#include <string_view>

#include "catalog/CatalogFile.h"
#include "catalog/CatalogListing.h"
#include "present/Message.h"

namespace nemra {

// The columns of the file list, as the model numbers them; ColumnAt gives the order they show
// in, which may differ.
enum class FileColumn {
    Name,         // the file's name as shown (without ".exe"), beside its image
    Description,  // its description on one line
    Folder,       // where a search result lives: its folder's path below the root
    Snippet,      // the document's text around a content search's match
};
constexpr int kFileColumnCount = 4;

// What the list shows: a folder's or a complex's files, or a search's results.
enum class ListKind { Files, SearchResult, TextSearchResult };

constexpr int ColumnIndex(FileColumn column) {
    return static_cast<int>(column);
}

// What a column shows, how it is measured, drawn and remembered: one row for each column, so
// that a column is added or changed in one place.
struct FileColumnTraits {
    FileColumn column;
    // What the header says over it.
    enum class Header {
        Empty,      // nothing
        ListTitle,  // the list's title: a folder's description, "Комплекс N", the result line
        Fixed,      // `fixedHeader`, through tr() of FileListModel: the window's own
        Shared,     // `sharedHeader`, core's label, which the web reader's list shows as well
    };
    Header header;
    const char* fixedHeader;
    Phrase sharedHeader;
    // Whether a cell shows the file's own text (CellText), and how: on one line.
    QString (*shown)(std::string_view text);
    bool image;  // the file's image beside the text
    // Fitted to its widest text on each fill, with this much room beside it: pixels, and the
    // cell's text margins (one on each side of the text, one more beside an image).
    int extra;
    int margins;
    // The width it starts with before any fill (0: as the header gives it).
    int initialWidth;
    // Drawn by the snippet delegate (plain text with the matches in bold), else by the cell
    // delegate, which draws as the style does at a fraction of its cost.
    bool snippet;
    // Only the rows of a search have it (a content search's too); only those of a content
    // search.
    bool searchOnly;
    bool contentSearchOnly;
    // The width the user gives it by hand is kept through fills and between runs.
    bool remembered;
};

const FileColumnTraits& TraitsOf(FileColumn column);
// The columns a list of that kind has: the first ones, so the search's come last.
int ColumnCount(ListKind kind);
// The column a list of that kind shows at `position` from the left (below ColumnCount). A
// content search is read by its snippets, so they stand before the folder, where a window of
// the usual width still shows them; a catalog search keeps the model's order.
FileColumn ColumnAt(ListKind kind, int position);

// The catalog text (code page 1251) a cell of the column shows and is measured by: the name
// without its ".exe", the description; nothing for a column whose texts are not the file's.
// Inline, so that a fill of a million rows measures without a call per cell.
inline std::string_view CellText(FileColumn column, const CatalogFile& file) {
    switch (column) {
        case FileColumn::Name:
            return StripExeView(file.Name());
        case FileColumn::Description:
            return file.Description();
        case FileColumn::Folder:
        case FileColumn::Snippet:
            break;
    }
    return {};
}
// No less than the length of CellText, and found without looking at the text.
inline std::size_t CellLengthBound(FileColumn column, const CatalogFile& file) {
    switch (column) {
        case FileColumn::Name:
            return file.Name().size();  // with the ".exe" the cell leaves out
        case FileColumn::Description:
            return file.Description().size();
        case FileColumn::Folder:
        case FileColumn::Snippet:
            break;
    }
    return 0;
}

// The columns whose widths follow their texts, and those whose widths the user's are kept of,
// in column order.
constexpr std::array<FileColumn, 2> kMeasuredColumns = {FileColumn::Name, FileColumn::Description};
constexpr std::array<FileColumn, 3> kRememberedColumns = {FileColumn::Name, FileColumn::Description,
                                                          FileColumn::Folder};

}  // namespace nemra
