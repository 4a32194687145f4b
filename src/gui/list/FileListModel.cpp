/*
 * Serves the file list's rows to a Qt view from two vectors: the file references in the order they
 * were given, and a permutation that says which reference each shown row has. SetRows and
 * SetTextRows replace the rows and drop every cached text inside a model reset, while SortByColumn
 * swaps only the permutation. Texts are made when data asks for them; folder paths and snippets
 * are then cached until the rows are replaced. A content search keeps its rows in the given order,
 * since hits and snippets are looked up by row number. Whether the rows stand in ascending name
 * order is tracked too, because match halves its way to a name only then.
 */
#include "list/FileListModel.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "catalog/CatalogListing.h"
#include "desktop/CatalogText.h"
#include "list/FileImage.h"
#include "list/FolderPath.h"
#include "list/RowOrder.h"
#include "list/SnippetDelegate.h"
#include "present/Titles.h"
#include "res/Artwork.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"

namespace nemra {

FileListModel::FileListModel(std::vector<QIcon> images, QObject* parent)
    : QAbstractTableModel(parent),
      m_images(std::move(images)),
      m_title(QString::fromStdString(EmptyListTitle())) {}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
    return !parent.isValid() && HasCell(row, column) ? createIndex(row, column) : QModelIndex();
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // An index of another model, or one that points past the present rows or columns, gets no
    // flags.
    if (index.model() != this || !HasCell(index.row(), index.column()))
        return {};
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return m_dragTarget ? flags | Qt::ItemIsDragEnabled : flags;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // Everything below relies on this check: with the row in range, Row() cannot return null, so
    // its result is used unchecked. An invalid index has row -1 and stops here.
    if (!HasCell(index.row(), index.column()))
        return QVariant();
    const FileColumnTraits& column = TraitsOf(static_cast<FileColumn>(index.column()));
    if (column.snippet) {
        // The shown row serves directly as the snippet's place, which holds because SetTextRows
        // makes the order 0, 1, 2... and SortByColumn refuses to change it.
        const Snippet& snippet = SnippetOf(static_cast<std::size_t>(index.row()));
        if (role == Qt::DisplayRole)
            return snippet.text;
        if (role == SnippetDelegate::kEmphasisRole)
            return QVariant::fromValue(snippet.emphasis);
        return QVariant();
    }
    if (column.column == FileColumn::Folder) {
        if (role != Qt::DisplayRole)
            return QVariant();
        return FolderText(Row(index.row())->folder);
    }
    // A reference can yield no file; its name and description cells are then empty, but the row
    // still counts.
    const CatalogFile* file = Row(index.row())->File();
    if (!file)
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return column.shown ? column.shown(CellText(column.column, *file)) : QVariant();
        case Qt::DecorationRole:
            if (column.image) {
                const QIcon& icon = StripIcon(m_images, FileImage(*file));
                if (!icon.isNull())
                    return icon;
            }
            return QVariant();
        default:
            return QVariant();
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Checked against all the columns there can be, not those the present list has, so a header
    // text can be had for a column the list lacks.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kFileColumnCount)
        return QVariant();
    const FileColumnTraits& column = TraitsOf(static_cast<FileColumn>(section));
    switch (column.header) {
        case FileColumnTraits::Header::Empty:
            return QString();
        case FileColumnTraits::Header::Fixed:
            return tr(column.fixedHeader);
        case FileColumnTraits::Header::Shared:
            return PhraseLabel(column.sharedHeader);
        case FileColumnTraits::Header::ListTitle:
            // Works on a copy, as replace changes the string in place. The pair "\r\n" goes first,
            // so that it becomes one space; replacing "\n" first would leave the "\r" behind.
            return PlainLine(QString(m_title)
                                 .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                 .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    return QVariant();
}

const QString& FileListModel::FolderText(const CatalogFolder* folder) const {
    // One lookup both finds and inserts. A null folder gets an entry too, with an empty text. The
    // returned reference outlives later insertions, since an unordered_map does not move its
    // elements, but not the clearing in SetRows or SetTextRows.
    auto [at, made] = m_folderTexts.try_emplace(folder);
    if (made && folder)
        at->second = ShownName(FolderColumnText(*folder));
    return at->second;
}

void FileListModel::SetRows(std::vector<FileRef> refs, std::vector<std::uint32_t> order,
                            ListKind kind) {
    beginResetModel();
    // Without a search SortByColumn accepts columns again, so a list that follows a content search
    // can be sorted.
    m_search.reset();
    m_columns = ColumnCount(kind);
    m_folderTexts.clear();
    m_hits.clear();
    m_snippets.clear();
    m_rows = std::move(refs);
    m_order = std::move(order);
    // Must be read before the order is filled in below, which makes the sizes equal. Three rows
    // with no order give false and then the order 0, 1, 2; with the order 2, 0, 1 they show the
    // third reference first and the flag is true.
    m_inNameOrder = m_order.size() == m_rows.size();
    if (m_order.size() != m_rows.size()) {
        m_order.resize(m_rows.size());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = static_cast<std::uint32_t>(i);
    }
    endResetModel();
}

void FileListModel::SetTextRows(std::vector<FileRef> refs, std::shared_ptr<const TextSearch> search,
                                std::vector<std::size_t> hits) {
    beginResetModel();
    m_rows = std::move(refs);
    m_order.resize(m_rows.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = static_cast<std::uint32_t>(i);
    m_inNameOrder = false;
    m_search = std::move(search);
    m_columns = ColumnCount(ListKind::TextSearchResult);
    m_folderTexts.clear();
    m_hits = std::move(hits);
    // One hit and one snippet slot for each row, whatever length came in, so that SnippetOf can
    // index both by row.
    m_hits.resize(m_rows.size());
    m_snippets.assign(m_rows.size(), std::nullopt);
    endResetModel();
}

const FileListModel::Snippet& FileListModel::SnippetOf(std::size_t row) const {
    // The reference stays good while the loop below fills other slots, because the vector is not
    // resized there.
    std::optional<Snippet>& cached = m_snippets.at(row);
    if (!cached) {
        // A snippet reads its document's whole text: the rows from this one on that have
        // none yet are made together, on the index's threads.
        std::vector<std::size_t> rows;
        std::vector<std::size_t> hits;
        // Rows already made are stepped over and do not count towards the batch: with a batch of
        // 3, row 5 asked for and row 6 made, the rows taken are 5, 7 and 8. The batch is at least
        // 1, so the row asked for is always the first taken.
        for (std::size_t r = row; r < m_snippets.size() && rows.size() < m_snippetBatch; ++r) {
            if (!m_snippets[r]) {
                rows.push_back(r);
                hits.push_back(m_hits[r]);
            }
        }
        const std::vector<TextSnippet> made = m_search->Snippets(hits);
        for (std::size_t k = 0; k < rows.size() && k < made.size(); ++k)
            m_snippets[rows[k]] = CellOf(made[k]);
    }
    return *cached;
}

// Copies the text piece by piece, plain and emphasized in turn, and takes the length of the cell's
// text after each piece as the offset. In "да нет" the second word is bytes 5 to 11, and comes out
// as 3 to 6.
FileListModel::Snippet FileListModel::CellOf(const TextSnippet& snippet) {
    // The ranges are byte offsets into UTF-8; the cell needs them in UTF-16.
    Snippet s;
    std::size_t at = 0;
    for (const auto& [begin, end] : snippet.emphasis) {
        // A range that overlaps the one before or runs past the text is dropped, but its text is
        // not lost: `at` stays where it was, so the next piece copies it without emphasis.
        if (begin < at || end > snippet.text.size())
            continue;
        s.text += QString::fromUtf8(snippet.text.data() + at, static_cast<int>(begin - at));
        s.emphasis.push_back(static_cast<int>(s.text.size()));
        s.text += QString::fromUtf8(snippet.text.data() + begin, static_cast<int>(end - begin));
        s.emphasis.push_back(static_cast<int>(s.text.size()));
        at = end;
    }
    s.text +=
        QString::fromUtf8(snippet.text.data() + at, static_cast<int>(snippet.text.size() - at));
    return s;
}

// The pointer leads into m_rows: sorting leaves it valid, though the file may then show in another
// row, and replacing the rows ends it.
const FileRef* FileListModel::Row(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    return &m_rows[m_order[static_cast<std::size_t>(row)]];
}

// Looks through the rows one by one. The folder is compared first, so FileIndex() is asked only of
// rows in that folder.
int FileListModel::RowOf(const CatalogFolder* folder, std::size_t index) const {
    for (std::size_t row = 0; row < m_order.size(); ++row) {
        const FileRef& ref = m_rows[m_order[row]];
        if (ref.folder == folder && ref.FileIndex() == index)
            return static_cast<int>(row);
    }
    return -1;
}

QModelIndexList FileListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
    // Only the exact request of the type-ahead, on rows in ascending name order, takes the quick
    // way; Qt's own row by row search answers the rest.
    if (!m_inNameOrder || role != Qt::DisplayRole || hits != 1 ||
        flags != (Qt::MatchStartsWith | Qt::MatchWrap) || start.model() != this ||
        start.column() != ColumnIndex(FileColumn::Name) ||
        value.metaType() != QMetaType::fromType<QString>())
        return QAbstractTableModel::match(start, role, value, hits, flags);
    bool exact = false;
    const std::string prefix = Utf8ToCp1251(value.toString().toStdString(), &exact);
    // The names are compared as code page 1251 bytes, so a typed text which that page cannot hold
    // exactly is left to Qt's search.
    if (!exact)
        return QAbstractTableModel::match(start, role, value, hits, flags);

    // A shown name begins with the prefix only if the full name does, and the full names that
    // do are one run of the name order.
    const auto nameOf = [this](std::size_t row) -> std::string_view {
        const CatalogFile* file = m_rows[m_order[row]].File();
        return file ? file->Name() : std::string_view();
    };
    const auto startsWith = [&prefix](std::string_view name) {
        return name.size() >= prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix);
    };
    // Finds the first row whose name is not below the prefix. For "b" among "a", "ba", "bb", "c",
    // it tries rows 2, 1 and 0 and ends with `first` at 1.
    std::size_t first = 0;
    std::size_t count = m_rows.size();
    while (count > 0) {
        const std::size_t half = count / 2;
        if (CompareNoCase(nameOf(first + half), prefix) < 0) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    // From the start row to the run's end, then from the run's beginning (the wrap).
    const std::size_t startRow = static_cast<std::size_t>(std::max(start.row(), 0));
    const std::size_t ends[] = {m_rows.size(), std::min(startRow, m_rows.size())};
    // If the run is rows 10 to 14 and the start is 12, the first pass reads 12 to 14 and the
    // second 10 and 11. A start before the run begins at its first row and leaves the second pass
    // empty; a start beyond it fails at once and wraps.
    const std::size_t begins[] = {std::max(startRow, first), first};
    for (std::size_t pass = 0; pass < 2; ++pass) {
        for (std::size_t row = begins[pass]; row < ends[pass] && startsWith(nameOf(row)); ++row) {
            const CatalogFile* file = m_rows[m_order[row]].File();
            // The full name may match where the shown one does not: "a.e" begins "A.EXE", which is
            // shown as "A". Such a row is passed over and the run goes on.
            if (file && startsWith(StripExeView(file->Name())))
                return {index(static_cast<int>(row), ColumnIndex(FileColumn::Name))};
        }
    }
    return {};
}

QStringList FileListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* FileListModel::mimeData(const QModelIndexList& indexes) const {
    if (!m_dragTarget)
        return nullptr;
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // A selected row comes as one index for each of its columns; this keeps one URL per file.
        if (index.model() == this && !rows.contains(index.row()))
            rows.append(index.row());
    }
    QList<QUrl> urls;
    for (int row : rows) {
        if (const FileRef* ref = Row(row)) {
            const std::string path = m_dragTarget(*ref);
            if (!path.empty())
                urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
    }
    if (urls.isEmpty())
        return nullptr;
    // Ownership passes to the caller. With nothing to hand out the answer is null instead, and
    // Qt's view then starts no drag.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

bool FileListModel::SortByColumn(FileColumn column, Qt::SortOrder order) {
    // A content search's rows stay best first: each row's snippet is made by its place.
    if (m_search || column == FileColumn::Snippet || ColumnIndex(column) >= Columns())
        return false;
    std::vector<std::uint32_t> sorted;
    if (column == FileColumn::Name) {
        // The list's own name order, which the type-ahead finds its rows in.
        std::vector<const CatalogFile*> files(m_rows.size());
        // Taken in the order of m_rows, not as shown, because the sorted result must hold places
        // in m_rows, as m_order does.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            files[i] = m_rows[i].File();
        sorted = RowOrderByName(files);
    }
    // The folder column's texts, made once for each folder and kept while they are sorted.
    std::unordered_map<const CatalogFolder*, std::string> folders;
    // Left empty for the name column, so the loop below does nothing for it. Rows without a file
    // or folder keep an empty text.
    std::vector<std::string_view> texts(column == FileColumn::Name ? 0 : m_rows.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const FileRef& ref = m_rows[i];
        if (column == FileColumn::Folder) {
            if (ref.folder) {
                auto [at, made] = folders.try_emplace(ref.folder);
                if (made)
                    at->second = FolderColumnText(*ref.folder);
                // A view into the map's own string: it holds until the sort is done because adding
                // folders does not move the strings already there.
                texts[i] = at->second;
            }
        } else if (const CatalogFile* file = ref.File()) {
            texts[i] = CellText(column, *file);
        }
    }
    if (column != FileColumn::Name)
        sorted = RowOrderByText(texts);
    if (order == Qt::DescendingOrder)
        std::reverse(sorted.begin(), sorted.end());
    // Resetting makes the view forget its selection, so a caller that wants to keep it must note
    // the file before the sort and find its new row afterwards.
    beginResetModel();
    m_order = std::move(sorted);
    // Descending names do not count: the halving in match expects them to rise.
    m_inNameOrder = column == FileColumn::Name && order == Qt::AscendingOrder;
    endResetModel();
    return true;
}

void FileListModel::SetTitle(const QString& title) {
    m_title = title;
    for (int column = 0; column < kFileColumnCount; ++column) {
        if (TraitsOf(static_cast<FileColumn>(column)).header == FileColumnTraits::Header::ListTitle)
            emit headerDataChanged(Qt::Horizontal, column, column);
    }
}

}  // namespace nemra
