#pragma once

#include <QFont>
#include <QTreeView>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/View.h"
#include "index/CatalogTextSearch.h"
#include "list/FileRef.h"

namespace nemra {

struct CatalogFile;
class CatalogFolder;
class MainWindow;
class CatalogDocument;
class FileListModel;
class TextWidthTable;

// The right pane: the files of a folder, of a complex or of a search, two columns (name and
// description) over a model that holds one FileRef per row.
class FileListView : public QTreeView, public View {
    Q_OBJECT
public:
    FileListView(MainWindow* frame, QWidget* parent = nullptr);
    ~FileListView() override;

    CatalogDocument* GetDocument() const;
    FileListModel* Model() const { return m_model; }

    void OnUpdate(View* sender, int hint) override;
    QWidget* Widget() override { return this; }

    void ShowFolder(CatalogFolder* folder);
    void ShowComplex(int number);
    // Replaces every row by `refs` in name order under column 1's `title` (code page 1251)
    // and fits both columns; no row is selected afterwards. The references are made from the
    // catalog as it is, right before the call.
    void FillList(const std::string& title, std::vector<FileRef>& refs);

    // Lists every file of the catalog that matches the (trimmed) search text under
    // "Найдено %d из %d" and returns how many it listed; none when the text searches nothing.
    // Saying that nothing matched is the caller's part.
    std::optional<std::size_t> SearchCatalog(const std::string& text);

    // Lists the matches of a content search best first under its title, with a third column
    // holding a snippet of each document's text around the match; no row is selected.
    void ShowTextMatches(CatalogTextSearchResult result);

    // The folder and file of the selected row; no folder when no row is selected. The row
    // remembers its file, so of "X" and "X.EXE" in one folder the one shown is found; when
    // the file is gone the row's shown name is looked up ignoring case, then with ".exe".
    CatalogFolder* GetSelectedFile(CatalogFile*& file) const;

    int SelectedRow() const;
    // Selects and focuses a row and scrolls it into view.
    void SelectRow(int row);
    // The same for the row of folder->files[index]; false when the list does not show it.
    bool SelectFile(const CatalogFolder* folder, std::size_t index);
    // The index of the last row a page shows: the top row plus the rows per page, minus 1.
    int LastVisibleRow() const;
    // Scrolls as little as needed to show the row (the last row for one past the end).
    void EnsureRowVisible(int row);

    // The widths the user gave the columns by hand, 0 for a column that fits its texts; a
    // column with a width of its own keeps it through every fill.
    std::vector<int> ColumnWidths() const;
    void SetColumnWidths(const std::vector<int>& widths);

    // Editing mode: ID_INSERT describes a new file for the folder current in the tree and
    // adds it; ID_DELETE deletes the selected file's record after asking.
    void OnInsertFile();
    void OnDeleteFile();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // FillList's work: the rows in name order, or (`byName` false) in the given order.
    void FillRows(const std::string& title, std::vector<FileRef>& refs, bool byName,
                  CatalogTextSearchResult* text = nullptr);
    void FitColumns(int nameWidth, int descriptionWidth);
    // The widths of the cells' and of the header's characters, made again only when the font
    // changes: a fill of a few rows should not measure 256 characters twice.
    static const TextWidthTable& Widths(std::unique_ptr<TextWidthTable>& table, QFont& madeFor,
                                        const QWidget& widget);

    MainWindow* m_frame;
    FileListModel* m_model;
    std::unique_ptr<TextWidthTable> m_cellWidths;
    QFont m_cellWidthsFont;
    std::unique_ptr<TextWidthTable> m_headerWidths;
    QFont m_headerWidthsFont;
    int m_userWidths[2] = {0, 0};
    bool m_fitting = false;  // the program, not the user, sizes the columns now
};

}  // namespace nemra
