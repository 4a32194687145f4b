#pragma once

#include <QFont>
#include <QTreeView>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "catalog/Catalog.h"
#include "index/CatalogTextSearch.h"
#include "list/FileColumn.h"
#include "list/FileRef.h"

namespace nemra {

class FileListModel;
class TextWidthTable;

// The right pane: the files of a folder, of a complex or of a search, in the columns of
// FileColumn over a model that holds one FileRef per row. It shows what it is given and
// tells what the user asked for; it knows no other pane.
class FileListView : public QTreeView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
    ~FileListView() override;

    FileListModel* Model() const { return m_model; }

    // The folder's files under its list title (FolderListTitle).
    void ShowFolder(CatalogFolder* folder);
    // The files of the catalog that belong to the complex, under "Комплекс N".
    void ShowComplex(const Catalog& catalog, int number);
    // No rows, under "Описание": complexes are shown and none is chosen yet.
    void ShowNothing();
    // Replaces every row by `refs` in name order under `title` (UTF-8) over the descriptions
    // and fits both columns; no row is selected afterwards. The references are made from the
    // catalog as it is, right before the call. A search result also shows each file's folder.
    void ShowFiles(const std::string& title, std::vector<FileRef> refs,
                   ListKind kind = ListKind::Files);
    // Lists the matches of a content search best first under their result line, with a third
    // column holding a snippet of each document's text around the match; no row is selected.
    void ShowTextMatches(CatalogTextSearchResult result);

    // The selected row's file, as the row names it: by place and name, so that of "X" and
    // "X.EXE" in one folder the one shown is found; null when no row is selected.
    const FileRef* SelectedRef() const;

    int SelectedRow() const;
    // Selects and focuses a row and scrolls it into view.
    void SelectRow(int row);
    // The same for the row of folder->files[index]; false when the list does not show it.
    bool SelectFile(const CatalogFolder* folder, std::size_t index);
    // The index of the last row a page shows: the top row plus the rows per page, minus 1.
    int LastVisibleRow() const;
    // Scrolls as little as needed to show the row (the last row for one past the end).
    void EnsureRowVisible(int row);

    // Where the list stands: its selected row and the last row a page shows. A list filled
    // again after an edit is put back there by place, not by file: the same row selected (the
    // first when none was), the same last row in view.
    struct Place {
        int selectedRow = -1;
        int lastVisibleRow = -1;
    };
    Place CurrentPlace() const;
    void RestorePlace(const Place& place);

    // The widths the user gave the columns by hand, 0 for a column that fits its texts; a
    // column with a width of its own keeps it through every fill.
    std::vector<int> ColumnWidths() const;
    void SetColumnWidths(const std::vector<int>& widths);

    // A click on a column's header orders the rows by it, a second click the other way; a new
    // fill shows its own order again.
    void SortByHeader(int column);

signals:
    // Enter, or a double click, asked to open the selected row.
    void OpenPressed();
    // Delete was pressed here.
    void DeletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The rows in name order, or (`byName` false) in the given order; `title` in code page
    // 1251.
    void FillRows(const std::string& title, std::vector<FileRef>& refs, bool byName, ListKind kind,
                  CatalogTextSearchResult* text = nullptr);
    // Shows the columns in the order a list of that kind has them.
    void ArrangeColumns(ListKind kind);
    // The folder column of a search result: as wide as its widest folder and its header, or
    // as the user made it.
    int FolderColumnWidth(int widestPath) const;
    // The column's width for its widest text (`textWidth` pixels) with the cell's margins, or
    // the width the user gave it.
    int FittedWidth(FileColumn column, int textWidth) const;
    // Fits the measured columns to their widest texts, or to the widths the user gave them.
    void FitColumns(const std::array<int, kMeasuredColumns.size()>& widths);
    int UserWidth(FileColumn column) const;
    // The widths of the cells' and of the header's characters, made again only when the font
    // changes: a fill of a few rows should not measure 256 characters twice.
    static const TextWidthTable& Widths(std::unique_ptr<TextWidthTable>& table, QFont& madeFor,
                                        const QWidget& widget);

    FileListModel* m_model;
    std::unique_ptr<TextWidthTable> m_cellWidths;
    QFont m_cellWidthsFont;
    std::unique_ptr<TextWidthTable> m_headerWidths;
    QFont m_headerWidthsFont;
    std::array<int, kFileColumnCount> m_userWidths{};  // 0: fits its texts
    int m_sortColumn = -1;  // the header clicked last, -1: the fill's own order
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_fitting = false;  // the program, not the user, sizes the columns now
};

}  // namespace nemra
