#include "list/FileListView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "catalog/CatalogListing.h"
#include "desktop/BusyCursor.h"
#include "desktop/CatalogText.h"
#include "desktop/FocusSelection.h"
#include "list/FileCellDelegate.h"
#include "list/FileListModel.h"
#include "list/FilesOfComplex.h"
#include "list/FolderPath.h"
#include "list/RowOrderInParts.h"
#include "list/SnippetDelegate.h"
#include "list/TextWidthTable.h"
#include "present/Titles.h"
#include "res/Artwork.h"
#include "text/Encoding.h"
#include "thread/WorkInParts.h"

namespace nemra {

namespace {

// Below this many rows a part of a fill costs more to start than it saves.
constexpr std::size_t kRowsPerPart = 16384;

// The width of the widest folder path of the rows in `range`. A path cannot be wider than its
// length times the widest character, so only paths that could beat the widest so far are made
// and measured; a result lists a folder's files together, so only a change of folder is
// looked at.
int WidestFolderPath(const std::vector<FileRef>& refs, PartRange range,
                     const TextWidthTable& cells) {
    const std::size_t widestCharacter = static_cast<std::size_t>(cells.MaxAdvance());
    int widest = 0;
    const CatalogFolder* last = nullptr;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const CatalogFolder* folder = refs[i].folder;
        if (folder == last || !folder)
            continue;
        last = folder;
        std::size_t length = 1;
        for (const CatalogFolder* f = folder; f && f->parent; f = f->parent)
            length += f->Name().size() + 1;
        if (length * widestCharacter > static_cast<std::size_t>(widest))
            widest = std::max(widest, cells.Width(FolderColumnText(*folder)));
    }
    return widest;
}

}  // namespace

FileListView::FileListView(QWidget* parent)
    : QTreeView(parent), m_model(new FileListModel(ImageStripIcons(), this)) {
    setObjectName(QStringLiteral("fileList"));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setIconSize(QSize(16, 16));
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A row dragged to a file manager or a mail program is the document.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &FileListView::SortByHeader);
    // Names and descriptions are drawn as the style would, at about half its cost; the
    // snippets as plain text with the matched words in bold, never as markup.
    auto* cells = new FileCellDelegate(this);
    auto* snippets = new SnippetDelegate(this);
    for (int column = 0; column < kFileColumnCount; ++column) {
        const FileColumnTraits& traits = TraitsOf(static_cast<FileColumn>(column));
        setItemDelegateForColumn(
            column, traits.snippet ? static_cast<QAbstractItemDelegate*>(snippets) : cells);
        if (traits.initialWidth > 0)
            header()->resizeSection(column, traits.initialWidth);
    }
    new FocusSelection(this);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_fitting && column >= 0 && column < kFileColumnCount &&
            TraitsOf(static_cast<FileColumn>(column)).remembered)
            m_userWidths[static_cast<std::size_t>(column)] = width;
    });
}

FileListView::~FileListView() = default;

void FileListView::ShowNothing() {
    const QString title = QString::fromStdString(EmptyListTitle());
    m_fitting = true;
    m_model->SetRows({});
    m_model->SetTitle(title);
    // The column under the title fits it; the others keep their widths.
    for (int column = 0; column < kFileColumnCount; ++column) {
        const FileColumnTraits& traits = TraitsOf(static_cast<FileColumn>(column));
        if (traits.header == FileColumnTraits::Header::ListTitle && UserWidth(traits.column) == 0)
            header()->resizeSection(
                column, header()->fontMetrics().horizontalAdvance(title) + traits.extra);
    }
    m_fitting = false;
}

void FileListView::ShowFolder(CatalogFolder* folder) {
    std::vector<FileRef> refs;
    refs.reserve(folder->files.size());
    for (std::size_t i = 0; i < folder->files.size(); ++i)
        refs.emplace_back(folder, i);
    ShowFiles(FolderListTitle(*folder), std::move(refs));
}

void FileListView::ShowComplex(const Catalog& catalog, int number) {
    const BusyCursor busy;
    ShowFiles(ComplexListTitle(number), FilesOfComplex(catalog, number));
}

void FileListView::ShowFiles(const std::string& title, std::vector<FileRef> refs, ListKind kind) {
    // Measured as the header draws it: catalog text, one byte a character.
    FillRows(Utf8ToCp1251(title), refs, true, kind);
}

void FileListView::ShowTextMatches(CatalogTextSearchResult result) {
    std::vector<FileRef> refs;
    refs.reserve(result.matches.size());
    for (const TextMatch& match : result.matches)
        refs.push_back(match.ref);
    FillRows(Utf8ToCp1251(ResultLine(result.matches.size(), result.documents)), refs, false,
             ListKind::TextSearchResult, &result);
}

void FileListView::FillRows(const std::string& title, std::vector<FileRef>& refs, bool byName,
                            ListKind kind, CatalogTextSearchResult* text) {
    setUpdatesEnabled(false);
    // The widths do not depend on the order: measured in the given order, which follows the
    // catalog's memory, before the sort scatters it. A text cannot be wider than its length
    // times the widest character, so only texts that could beat the widest so far are
    // measured, the longest first; the result is the same as measuring every cell. A long
    // list is measured and ordered in parts, the two at once: the catalog is only read
    // meanwhile.
    const TextWidthTable& cells = Widths(m_cellWidths, m_cellWidthsFont, *this);
    const TextWidthTable& headers = Widths(m_headerWidths, m_headerWidthsFont, *header());
    std::vector<const CatalogFile*> files(refs.size());
    const unsigned parts = PartsFor(refs.size(), kRowsPerPart);
    constexpr std::size_t kMeasured = kMeasuredColumns.size();
    // Each part's results are kept apart until the part ends: they share a cache line, and
    // writing them on every row would make each part wait for the others' writes.
    using PartWidths = std::array<int, kMeasured>;
    std::vector<PartWidths> partWidths(parts, PartWidths{});
    std::vector<int> partFolderWidths(parts, 0);  // a search result's folder column
    RunInParts(parts, [&](unsigned part) {
        const PartRange range = RangeOfPart(refs.size(), parts, part);
        std::array<const CatalogFile*, kMeasured> longest{};
        std::array<std::size_t, kMeasured> longestSize{};
        for (std::size_t i = range.begin; i < range.end; ++i) {
            // The references were just made from the catalog as it is: each names its file by
            // place, so the name's fingerprint need not be checked here.
            const FileRef& ref = refs[i];
            const CatalogFile* file = ref.folder && ref.index < ref.folder->files.size()
                                          ? &ref.folder->files[ref.index]
                                          : nullptr;
            files[i] = file;
            if (!file)
                continue;
            for (std::size_t k = 0; k < kMeasured; ++k) {
                const std::size_t size = CellLengthBound(kMeasuredColumns[k], *file);
                if (!longest[k] || size > longestSize[k]) {
                    longest[k] = file;
                    longestSize[k] = size;
                }
            }
        }
        PartWidths widths{};
        for (std::size_t k = 0; k < kMeasured; ++k) {
            if (longest[k])
                widths[k] = cells.Width(CellText(kMeasuredColumns[k], *longest[k]));
        }
        partWidths[part] = widths;
        if (kind != ListKind::Files)
            partFolderWidths[part] = WidestFolderPath(refs, range, cells);
    });
    std::vector<std::uint32_t> order;
    const bool sorted = byName && !text;
    RunInParts(sorted ? 2 : 1, [&](unsigned job) {
        if (job == 1) {
            // The rows keep the given order in memory and show it sorted through a permutation.
            order = RowOrderByNameInParts(files, parts);
            return;
        }
        const std::size_t widest = static_cast<std::size_t>(cells.MaxAdvance());
        RunInParts(parts, [&](unsigned part) {
            const PartRange range = RangeOfPart(refs.size(), parts, part);
            PartWidths widths = partWidths[part];
            for (std::size_t i = range.begin; i < range.end; ++i) {
                const CatalogFile* file = files[i];
                if (!file)
                    continue;
                for (std::size_t k = 0; k < kMeasured; ++k) {
                    const FileColumn column = kMeasuredColumns[k];
                    if (CellLengthBound(column, *file) * widest >
                        static_cast<std::size_t>(widths[k]))
                        widths[k] = std::max(widths[k], cells.Width(CellText(column, *file)));
                }
            }
            partWidths[part] = widths;
        });
    });
    PartWidths measured{};
    for (std::size_t k = 0; k < kMeasured; ++k) {
        // The title is as wide as any text below it.
        if (TraitsOf(kMeasuredColumns[k]).header == FileColumnTraits::Header::ListTitle)
            measured[k] = headers.Width(title);
        for (const PartWidths& widths : partWidths)
            measured[k] = std::max(measured[k], widths[k]);
    }

    m_fitting = true;
    m_sortColumn = -1;
    header()->setSortIndicatorShown(false);
    m_model->SetTitle(FromCatalogText(title));
    if (text) {
        // A row is at least a line of text high: this many cover the list's height.
        m_model->SetSnippetBatch(
            static_cast<std::size_t>(viewport()->height() / std::max(1, fontMetrics().height())) +
            1);
        std::vector<std::size_t> hits;
        hits.reserve(text->matches.size());
        for (const TextMatch& match : text->matches)
            hits.push_back(match.hit);
        m_model->SetTextRows(std::move(refs),
                             std::make_shared<const TextSearch>(std::move(text->search)),
                             std::move(hits));
    } else if (sorted) {
        m_model->SetRows(std::move(refs), std::move(order), kind);
    } else {
        m_model->SetRows(std::move(refs), {}, kind);
    }
    refs.clear();
    ArrangeColumns(kind);
    FitColumns(measured);
    if (kind != ListKind::Files) {
        const int widestPath =
            partFolderWidths.empty()
                ? 0
                : *std::max_element(partFolderWidths.begin(), partFolderWidths.end());
        header()->resizeSection(ColumnIndex(FileColumn::Folder), FolderColumnWidth(widestPath));
    }
    if (text) {
        // The snippets are what a content search is read by: the description gives them
        // room, and they take what is left of the list's width.
        const int character = fontMetrics().averageCharWidth();
        const int description = ColumnIndex(FileColumn::Description);
        if (UserWidth(FileColumn::Description) == 0)
            header()->resizeSection(description,
                                    std::min(header()->sectionSize(description), 28 * character));
        const int left = viewport()->width() -
                         header()->sectionSize(ColumnIndex(FileColumn::Name)) -
                         header()->sectionSize(description) -
                         header()->sectionSize(ColumnIndex(FileColumn::Folder));
        header()->resizeSection(ColumnIndex(FileColumn::Snippet), std::max(left, 50 * character));
    }
    m_fitting = false;
    setUpdatesEnabled(true);
}

void FileListView::ArrangeColumns(ListKind kind) {
    // The header places sections, the model numbers columns: a width stays with its column
    // wherever the column shows.
    QHeaderView* sections = header();
    const int count = std::min(ColumnCount(kind), sections->count());
    for (int position = 0; position < count; ++position) {
        const int at = sections->visualIndex(ColumnIndex(ColumnAt(kind, position)));
        if (at != position)
            sections->moveSection(at, position);
    }
}

const TextWidthTable& FileListView::Widths(std::unique_ptr<TextWidthTable>& table, QFont& madeFor,
                                           const QWidget& widget) {
    if (!table || madeFor != widget.font()) {
        table = std::make_unique<TextWidthTable>(widget.fontMetrics());
        madeFor = widget.font();
    }
    return *table;
}

int FileListView::FittedWidth(FileColumn column, int textWidth) const {
    const int user = UserWidth(column);
    if (user > 0)
        return user;
    // Qt's cells keep more room around the text than the list control did: the text margins
    // on both sides, and beside the image its own margins.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const FileColumnTraits& traits = TraitsOf(column);
    return textWidth + traits.extra + traits.margins * margin;
}

void FileListView::FitColumns(const std::array<int, kMeasuredColumns.size()>& widths) {
    for (std::size_t k = 0; k < kMeasuredColumns.size(); ++k)
        header()->resizeSection(ColumnIndex(kMeasuredColumns[k]),
                                FittedWidth(kMeasuredColumns[k], widths[k]));
}

int FileListView::FolderColumnWidth(int widestPath) const {
    const FileColumn column = FileColumn::Folder;
    const int headerWidth = header()->fontMetrics().horizontalAdvance(
        m_model->headerData(ColumnIndex(column), Qt::Horizontal).toString());
    return FittedWidth(column, std::max(widestPath, headerWidth));
}

int FileListView::UserWidth(FileColumn column) const {
    return m_userWidths[static_cast<std::size_t>(ColumnIndex(column))];
}

std::vector<int> FileListView::ColumnWidths() const {
    std::vector<int> widths;
    for (FileColumn column : kRememberedColumns)
        widths.push_back(UserWidth(column));
    return widths;
}

void FileListView::SetColumnWidths(const std::vector<int>& widths) {
    m_fitting = true;
    for (std::size_t k = 0; k < kRememberedColumns.size(); ++k) {
        const int column = ColumnIndex(kRememberedColumns[k]);
        const int width = k < widths.size() ? std::max(widths[k], 0) : 0;
        m_userWidths[static_cast<std::size_t>(column)] = width;
        if (width > 0)
            header()->resizeSection(column, width);
    }
    m_fitting = false;
}

void FileListView::SortByHeader(int column) {
    if (column < 0 || column >= kFileColumnCount)
        return;
    const Qt::SortOrder order = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    // The selected file stays selected wherever it moves.
    const FileRef* selected = SelectedRef();
    const std::optional<FileRef> keep = selected ? std::optional<FileRef>(*selected) : std::nullopt;
    // The model knows which orders it has: a content search's and a snippet's keep theirs.
    if (!m_model->SortByColumn(static_cast<FileColumn>(column), order))
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    header()->setSortIndicator(column, m_sortOrder);
    header()->setSortIndicatorShown(true);
    if (keep && keep->folder)
        SelectFile(keep->folder, keep->FileIndex());
}

const FileRef* FileListView::SelectedRef() const {
    return m_model->Row(SelectedRow());
}

int FileListView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FileListView::SelectRow(int row) {
    const QModelIndex index = m_model->index(row, ColumnIndex(FileColumn::Name));
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool FileListView::SelectFile(const CatalogFolder* folder, std::size_t index) {
    const int row = m_model->RowOf(folder, index);
    if (row < 0)
        return false;
    SelectRow(row);
    return true;
}

int FileListView::LastVisibleRow() const {
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : 0;
    const int rowHeight = top.isValid() ? visualRect(top).height() : sizeHintForRow(0);
    const int perPage = rowHeight > 0 ? viewport()->height() / rowHeight : 0;
    return topRow + perPage - 1;
}

void FileListView::EnsureRowVisible(int row) {
    const int count = m_model->rowCount();
    if (count == 0 || row < 0)
        return;
    scrollTo(m_model->index(std::min(row, count - 1), ColumnIndex(FileColumn::Name)),
             QAbstractItemView::EnsureVisible);
}

FileListView::Place FileListView::CurrentPlace() const {
    return {SelectedRow(), LastVisibleRow()};
}

void FileListView::RestorePlace(const Place& place) {
    SelectRow(place.selectedRow < 0 ? 0 : place.selectedRow);
    EnsureRowVisible(place.lastVisibleRow);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit OpenPressed();
            return;
        case Qt::Key_Delete:
            emit DeletePressed();
            return;
        default:
            QTreeView::keyPressEvent(event);
    }
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit OpenPressed();
}

}  // namespace nemra
