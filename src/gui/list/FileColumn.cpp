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
    {FileColumn::Name, Header::Empty, nullptr, ShownName, true, 24, 2, 0, false, false, true},
    {FileColumn::Description, Header::ListTitle, nullptr, ShownDescription, false, 12, 1, 150,
     false, false, true},
    {FileColumn::Snippet, Header::Fixed,
     QT_TRANSLATE_NOOP("nemra::FileListModel", "Текст документа"), nullptr, false, 0, 0, 0, true,
     true, false},
};
static_assert(std::size(kColumns) == kFileColumnCount, "a row for every column");

constexpr bool InColumnOrder() {
    for (int i = 0; i < kFileColumnCount; ++i) {
        if (ColumnIndex(kColumns[i].column) != i)
            return false;
        // A list without a content search's columns has the others, so those come last.
        if (i > 0 && kColumns[i - 1].contentSearchOnly && !kColumns[i].contentSearchOnly)
            return false;
    }
    return true;
}
static_assert(InColumnOrder(), "rows in column order, a content search's columns last");

}  // namespace

const FileColumnTraits& TraitsOf(FileColumn column) {
    return kColumns[ColumnIndex(column)];
}

int ColumnCount(bool contentSearch) {
    int count = 0;
    for (const FileColumnTraits& traits : kColumns)
        count += contentSearch || !traits.contentSearchOnly ? 1 : 0;
    return count;
}

}  // namespace nemra
