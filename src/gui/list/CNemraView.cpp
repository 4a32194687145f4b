#include "list/CNemraView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "catalog/CNemraDoc.h"
#include "catalog/CatalogListing.h"
#include "frame/CMainFrame.h"
#include "framework/AppMessageBox.h"
#include "framework/BusyCursor.h"
#include "framework/CatalogText.h"
#include "framework/CommandIds.h"
#include "framework/FocusSelection.h"
#include "list/CatalogSearch.h"
#include "list/FileCellDelegate.h"
#include "list/FileListModel.h"
#include "list/FilesOfComplex.h"
#include "list/RowOrderInParts.h"
#include "list/SnippetDelegate.h"
#include "list/TextWidthTable.h"
#include "res/Artwork.h"
#include "text/CaseFolding.h"
#include "text/Encoding.h"
#include "thread/WorkInParts.h"
#include "tree/CLeftView.h"
#include "tree/DescriptionDialog.h"

namespace nemra {

namespace {

const char* const kDescription = "Описание";

// Room beside the measured texts: the image and its gap in column 0, the cell's margins in
// both.
constexpr int kNameExtra = 24;
constexpr int kDescriptionExtra = 12;

// Below this many rows a part of a fill costs more to start than it saves.
constexpr std::size_t kRowsPerPart = 16384;

}  // namespace

CNemraView::CNemraView(CMainFrame* frame, QWidget* parent)
    : QTreeView(parent), m_frame(frame), m_model(new FileListModel(ImageStripIcons(), this)) {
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
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header()->resizeSection(1, 150);
    // Names and descriptions are drawn as the style would, at about half its cost.
    auto* cells = new FileCellDelegate(this);
    setItemDelegateForColumn(0, cells);
    setItemDelegateForColumn(1, cells);
    // The snippets are drawn as plain text with the matched words in bold, never as markup.
    setItemDelegateForColumn(2, new SnippetDelegate(this));
    new FocusSelection(this);
    connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_fitting && column >= 0 && column < 2)
            m_userWidths[column] = width;
    });

    // The frame switches the list to its details style right after creating it; details are
    // the only style this list has, so the command only makes sure the header shows.
    AddCommand(ID_VIEW_DETAILS, [this] { header()->show(); });
    AddCommand(ID_INSERT, [this] { OnInsertFile(); });
    AddCommand(ID_DELETE, [this] { OnDeleteFile(); });
}

CNemraView::~CNemraView() = default;

CNemraDoc* CNemraView::GetDocument() const {
    return static_cast<CNemraDoc*>(View::GetDocument());
}

void CNemraView::OnUpdate(View*, int hint) {
    CNemraDoc* doc = GetDocument();
    if (!doc)
        return;
    if (hint == 0) {
        ShowFolder(&doc->GetCatalog());
        return;
    }
    m_fitting = true;
    m_model->SetRows({});
    m_model->SetTitle(QString::fromUtf8(kDescription));
    if (m_userWidths[1] == 0) {
        header()->resizeSection(
            1, header()->fontMetrics().horizontalAdvance(QString::fromUtf8(kDescription)) +
                   kDescriptionExtra);
    }
    m_fitting = false;
}

void CNemraView::ShowFolder(CatalogFolder* folder) {
    std::vector<FileRef> refs;
    refs.reserve(folder->files.size());
    for (std::size_t i = 0; i < folder->files.size(); ++i)
        refs.emplace_back(folder, i);
    const std::string title = folder->Description().empty() ? Utf8ToCp1251(kDescription)
                                                            : std::string(folder->Description());
    FillList(title, refs);
}

void CNemraView::ShowComplex(int number) {
    const BusyCursor busy;
    std::vector<FileRef> refs = FilesOfComplex(GetDocument()->GetCatalog(), number);
    FillList(Utf8ToCp1251("Комплекс " + std::to_string(number)), refs);
}

void CNemraView::FillList(const std::string& title, std::vector<FileRef>& refs) {
    FillRows(title, refs, true);
}

void CNemraView::ShowTextMatches(CatalogTextSearchResult result) {
    std::vector<FileRef> refs;
    refs.reserve(result.matches.size());
    for (const TextMatch& match : result.matches)
        refs.push_back(match.ref);
    FillRows(result.title, refs, false, &result);
}

void CNemraView::FillRows(const std::string& title, std::vector<FileRef>& refs, bool byName,
                          CatalogTextSearchResult* text) {
    setUpdatesEnabled(false);
    // The widths do not depend on the order: measured in the given order, which follows the
    // catalog's memory, before the sort scatters it. A text cannot be wider than its length
    // times the widest character, so only texts that could beat the widest so far are
    // measured, the longest first; the result is the same as measuring every cell. A long
    // list is measured and ordered in parts, the two at once: the catalog is only read
    // meanwhile.
    const TextWidthTable& names = Widths(m_cellWidths, m_cellWidthsFont, *this);
    const TextWidthTable& headers = Widths(m_headerWidths, m_headerWidthsFont, *header());
    std::vector<const CatalogFile*> files(refs.size());
    const unsigned parts = PartsFor(refs.size(), kRowsPerPart);
    struct PartWidths {
        int name = 0;
        int description = 0;
    };
    // Each part's results are kept apart until the part ends: they share a cache line, and
    // writing them on every row would make each part wait for the others' writes.
    std::vector<PartWidths> partWidths(parts);
    RunInParts(parts, [&](unsigned part) {
        const PartRange range = RangeOfPart(refs.size(), parts, part);
        const CatalogFile* longestName = nullptr;
        const CatalogFile* longestDescription = nullptr;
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
            if (!longestName || file->Name().size() > longestName->Name().size())
                longestName = file;
            if (!longestDescription ||
                file->Description().size() > longestDescription->Description().size())
                longestDescription = file;
        }
        PartWidths widths;
        if (longestName)
            widths.name = names.Width(StripExeView(longestName->Name()));
        if (longestDescription)
            widths.description = names.Width(longestDescription->Description());
        partWidths[part] = widths;
    });
    std::vector<std::uint32_t> order;
    const bool sorted = byName && !text;
    RunInParts(sorted ? 2 : 1, [&](unsigned job) {
        if (job == 1) {
            // The rows keep the given order in memory and show it sorted through a permutation.
            order = RowOrderByNameInParts(files, parts);
            return;
        }
        const std::size_t widest = static_cast<std::size_t>(names.MaxAdvance());
        RunInParts(parts, [&](unsigned part) {
            const PartRange range = RangeOfPart(refs.size(), parts, part);
            PartWidths widths = partWidths[part];
            for (std::size_t i = range.begin; i < range.end; ++i) {
                const CatalogFile* file = files[i];
                if (!file)
                    continue;
                if (file->Name().size() * widest > static_cast<std::size_t>(widths.name))
                    widths.name = std::max(widths.name, names.Width(StripExeView(file->Name())));
                if (file->Description().size() * widest >
                    static_cast<std::size_t>(widths.description))
                    widths.description =
                        std::max(widths.description, names.Width(file->Description()));
            }
            partWidths[part] = widths;
        });
    });
    int nameWidth = 0;
    int descriptionWidth = headers.Width(title);
    for (const PartWidths& widths : partWidths) {
        nameWidth = std::max(nameWidth, widths.name);
        descriptionWidth = std::max(descriptionWidth, widths.description);
    }

    m_fitting = true;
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
        m_model->SetRows(std::move(refs), std::move(order));
    } else {
        m_model->SetRows(std::move(refs));
    }
    refs.clear();
    FitColumns(nameWidth, descriptionWidth);
    if (text) {
        // The snippets are what a content search is read by: the description gives them
        // room, and they take what is left of the list's width.
        const int character = fontMetrics().averageCharWidth();
        if (m_userWidths[1] == 0)
            header()->resizeSection(1, std::min(header()->sectionSize(1), 28 * character));
        const int left = viewport()->width() - header()->sectionSize(0) - header()->sectionSize(1);
        header()->resizeSection(2, std::max(left, 50 * character));
    }
    m_fitting = false;
    setUpdatesEnabled(true);
}

const TextWidthTable& CNemraView::Widths(std::unique_ptr<TextWidthTable>& table, QFont& madeFor,
                                         const QWidget& widget) {
    if (!table || madeFor != widget.font()) {
        table = std::make_unique<TextWidthTable>(widget.fontMetrics());
        madeFor = widget.font();
    }
    return *table;
}

void CNemraView::FitColumns(int nameWidth, int descriptionWidth) {
    // Qt's cells keep more room around the text than the list control did: the text margins
    // on both sides, and beside the image its own margins.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const int fitted[2] = {nameWidth + kNameExtra + 2 * margin,
                           descriptionWidth + kDescriptionExtra + margin};
    for (int column = 0; column < 2; ++column)
        header()->resizeSection(column,
                                m_userWidths[column] > 0 ? m_userWidths[column] : fitted[column]);
}

std::vector<int> CNemraView::ColumnWidths() const {
    return {m_userWidths[0], m_userWidths[1]};
}

void CNemraView::SetColumnWidths(const std::vector<int>& widths) {
    m_fitting = true;
    for (std::size_t column = 0; column < 2; ++column) {
        m_userWidths[column] = column < widths.size() ? std::max(widths[column], 0) : 0;
        if (m_userWidths[column] > 0)
            header()->resizeSection(static_cast<int>(column), m_userWidths[column]);
    }
    m_fitting = false;
}

std::optional<std::size_t> CNemraView::SearchCatalog(const std::string& text) {
    const BusyCursor busy;
    std::optional<CatalogSearchResult> result =
        nemra::SearchCatalog(GetDocument()->GetCatalog(), text);
    if (!result)
        return std::nullopt;
    const std::size_t found = result->matches.size();
    FillList(result->title, result->matches);
    return found;
}

CatalogFolder* CNemraView::GetSelectedFile(CatalogFile*& file) const {
    // The row remembers its file (by place and name), so a folder holding both "X" and
    // "X.EXE" opens the one the row shows; a row whose file is gone yields the folder alone.
    file = nullptr;
    const FileRef* ref = m_model->Row(SelectedRow());
    if (!ref || !ref->folder)
        return nullptr;
    file = ref->File();
    return ref->folder;
}

int CNemraView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CNemraView::SelectRow(int row) {
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool CNemraView::SelectFile(const CatalogFolder* folder, std::size_t index) {
    const int row = m_model->RowOf(folder, index);
    if (row < 0)
        return false;
    SelectRow(row);
    return true;
}

int CNemraView::LastVisibleRow() const {
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : 0;
    const int rowHeight = top.isValid() ? visualRect(top).height() : sizeHintForRow(0);
    const int perPage = rowHeight > 0 ? viewport()->height() / rowHeight : 0;
    return topRow + perPage - 1;
}

void CNemraView::EnsureRowVisible(int row) {
    const int count = m_model->rowCount();
    if (count == 0 || row < 0)
        return;
    scrollTo(m_model->index(std::min(row, count - 1), 0), QAbstractItemView::EnsureVisible);
}

void CNemraView::OnInsertFile() {
    if (!m_frame->IsEditMode() || m_frame->IsComplexes())
        return;
    QTreeWidgetItem* item = m_frame->GetLeftPane()->currentItem();
    CatalogFolder* folder = CLeftView::ItemFolder(item);
    if (!folder)
        return;
    const int selected = SelectedRow();
    CatalogFile file;
    DescriptionDialog dialog(this, *folder, file);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    folder->InsertFile(std::move(file));
    GetDocument()->SetModifiedFlag(true);
    const int lastVisible = LastVisibleRow();
    m_frame->FillFileList(item);
    // The selection stays at its place in the list, not on the new file.
    SelectRow(selected < 0 ? 0 : selected);
    EnsureRowVisible(lastVisible);
}

void CNemraView::OnDeleteFile() {
    if (!m_frame->IsEditMode())
        return;
    CatalogFile* file = nullptr;
    CatalogFolder* folder = GetSelectedFile(file);
    if (!folder || !file)
        return;
    const int selected = SelectedRow();
    const QString text = QStringLiteral("Действительно удалить файл\n") + ShownName(file->Name());
    if (AppMessageBox::Show(this, text, MessageIcon::Question, MessageButtons::OkCancel) != IDOK)
        return;
    if (!folder->EraseFile(file))
        return;
    GetDocument()->SetModifiedFlag(true);
    const int lastVisible = LastVisibleRow();
    // The list shows the folder that held the file, also after a search. While the tree
    // shows complexes the list is refilled with the complex current there.
    if (m_frame->IsComplexes())
        m_frame->FillFileList(m_frame->GetLeftPane()->currentItem());
    else if (QTreeWidgetItem* item = CLeftView::FolderItem(folder))
        m_frame->FillFileList(item);
    else
        ShowFolder(folder);
    SelectRow(selected);
    EnsureRowVisible(lastVisible);
}

void CNemraView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_frame->PostCommand(ID_OPEN_SELECTED);
            return;
        case Qt::Key_Delete:
            m_frame->PostToView(this, ID_DELETE);
            return;
        default:
            QTreeView::keyPressEvent(event);
    }
}

void CNemraView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_frame->PostCommand(ID_OPEN_SELECTED);
}

}  // namespace nemra
