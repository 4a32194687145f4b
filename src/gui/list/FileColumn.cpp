#include "list/FileColumn.h"

#include <QtGlobal>
#include <iterator>

#include "desktop/CatalogText.h"

namespace nemra {
namespace {

using Header = FileColumnTraits::Header;

// Room beside the measured texts: the image and its gap in the name's column, and the cell's
// own margins in both.
constexpr FileColumnTraits kColumns[] = {
    {FileColumn::Name,
     Header::Empty,
     nullptr,
     {},
     ShownName,
     true,
     24,
     2,
     0,
     false,
     false,
     false,
     true},
    {FileColumn::Description,
     Header::ListTitle,
     nullptr,
     {},
     ShownDescription,
     false,
     12,
     1,
     150,
     false,
     false,
     false,
     true},
    // Its texts are the folders', made by the model.
    {FileColumn::Folder,
     Header::Fixed,
     QT_TRANSLATE_NOOP("nemra::FileListModel", "Папка"),
     {},
     nullptr,
     false,
     12,
     1,
     0,
     false,
     true,
     false,
     true},
    {FileColumn::Snippet, Header::Shared, nullptr, Phrase::SnippetColumn, nullptr, false, 0, 0, 0,
     true, true, true, false},
};
static_assert(std::size(kColumns) == kFileColumnCount, "a row for every column");

// 0: every list has it, 1: searches, 2: content searches.
constexpr int Rank(const FileColumnTraits& traits) {
    return traits.contentSearchOnly ? 2 : traits.searchOnly ? 1 : 0;
}

constexpr bool InColumnOrder() {
    for (int i = 0; i < kFileColumnCount; ++i) {
        if (ColumnIndex(kColumns[i].column) != i)
            return false;
        // A list has the first columns, so a search's come after the others.
        if (i > 0 && Rank(kColumns[i - 1]) > Rank(kColumns[i]))
            return false;
    }
    return true;
}
static_assert(InColumnOrder(), "rows in column order, a search's columns last");

constexpr FileColumn kTextSearchOrder[] = {FileColumn::Name, FileColumn::Description,
                                           FileColumn::Snippet, FileColumn::Folder};
static_assert(std::size(kTextSearchOrder) == kFileColumnCount, "every column once");

}  // namespace

const FileColumnTraits& TraitsOf(FileColumn column) {
    return kColumns[ColumnIndex(column)];
}

FileColumn ColumnAt(ListKind kind, int position) {
    return kind == ListKind::TextSearchResult ? kTextSearchOrder[position]
                                              : static_cast<FileColumn>(position);
}

int ColumnCount(ListKind kind) {
    const int rank = kind == ListKind::TextSearchResult ? 2
                     : kind == ListKind::SearchResult   ? 1
                                                        : 0;
    int count = 0;
    for (const FileColumnTraits& traits : kColumns)
        count += Rank(traits) <= rank ? 1 : 0;
    return count;
}

}  // namespace nemra
