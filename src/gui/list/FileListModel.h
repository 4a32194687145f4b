#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "index/ContentIndex.h"
#include "list/FileColumn.h"
#include "list/FileRef.h"

namespace nemra {

// The rows of the file list: one FileRef per row, nothing else per row. Texts and images are
// made when the view asks for them, so a list of a million files costs one vector. The rows of
// a content search have a third column, a snippet of the document's text, made from the
// search when the row is first shown.
class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FileListModel(std::vector<QIcon> images, QObject* parent = nullptr);

    // The view makes an index of every row and asks its flags whenever it lays the list out,
    // so these two answer without going through rowCount and columnCount.
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Replaces every row at once: row r shows refs[order[r]] (with no order, refs[r]). A
    // given order is the name order of RowOrderByName. A search result shows each file's
    // folder as well.
    void SetRows(std::vector<FileRef> refs, std::vector<std::uint32_t> order = {},
                 ListKind kind = ListKind::Files);
    // The same for the matches of a content search, in the given order (best first): row r
    // shows refs[r] with the snippet of search->Snippet(hits[r]).
    void SetTextRows(std::vector<FileRef> refs, std::shared_ptr<const TextSearch> search,
                     std::vector<std::size_t> hits);
    // How many rows of snippets are made at once, from the first one asked for that is not
    // made yet: about a screenful, so that a first look at the list makes the snippets of
    // the rows it shows on all threads together.
    void SetSnippetBatch(std::size_t rows) { m_snippetBatch = std::max<std::size_t>(rows, 1); }
    const FileRef* Row(int row) const;
    // The row that shows folder->files[index] (as the file stands now), -1 when none does.
    int RowOf(const CatalogFolder* folder, std::size_t index) const;

    // The view's type-ahead (the next row whose shown name begins with the typed text, from
    // `start` on, wrapping) finds its rows by halving while the rows are in name order, so a
    // key in a list of a million files reads a few rows, not all of them.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

    // A row dragged out of the list is the document itself, as a file's URL: `target` gives
    // the native path to hand out for a row (an archive's document unpacked first), empty for
    // none. Without a target the rows are not dragged.
    using DragTarget = std::function<std::string(const FileRef& row)>;
    void SetDragTarget(DragTarget target) { m_dragTarget = std::move(target); }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    // Shows the rows ordered by the column's texts (names, descriptions, folders; a
    // snippet's column keeps its order), ascending or descending; equal texts keep their order.
    // False when the rows keep the order they have: a content search's, or no such column.
    bool SortByColumn(FileColumn column, Qt::SortOrder order);

    void SetTitle(const QString& title);
    const QString& Title() const { return m_title; }

private:
    // The snippets of a content search take a column of their own. Kept as a number: every
    // row's index and flags ask it whenever the view lays the list out.
    int Columns() const { return m_columns; }
    bool HasCell(int row, int column) const {
        return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() && column >= 0 &&
               column < Columns();
    }

    std::vector<QIcon> m_images;
    DragTarget m_dragTarget;
    int m_columns = ColumnCount(ListKind::Files);
    // The folder column's texts, made once for each folder its rows live in.
    const QString& FolderText(const CatalogFolder* folder) const;
    mutable std::unordered_map<const CatalogFolder*, QString> m_folderTexts;
    std::vector<FileRef> m_rows;
    std::vector<std::uint32_t> m_order;
    bool m_inNameOrder = false;
    QString m_title;
    // A content search's rows: the search and each row's place in it, and the snippets made.
    struct Snippet {
        QString text;
        QList<int> emphasis;  // UTF-16 offsets: begin, end, begin, end...
    };
    const Snippet& SnippetOf(std::size_t row) const;
    static Snippet CellOf(const TextSnippet& snippet);
    std::shared_ptr<const TextSearch> m_search;
    std::vector<std::size_t> m_hits;
    mutable std::vector<std::optional<Snippet>> m_snippets;
    std::size_t m_snippetBatch = 32;
};

}  // namespace nemra
