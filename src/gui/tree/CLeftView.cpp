/*
 * Shows the document's catalog as a tree, either of folders or of grouped categories, and turns
 * selection, double clicks and commands into calls on the main frame and the document. OnUpdate
 * rebuilds the whole tree; in folder mode it makes only the root and its direct subfolders, and
 * deeper items follow when a branch opens or FolderItem needs one. A folder and its item point at
 * each other, the item through a data role and the folder through treeItem, so those pointers must
 * be cleared before items are destroyed. Commands that change the catalog notify the document
 * first and then select by folder, never by an item kept from before.
 */
#include "tree/CLeftView.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "catalog/CNemraDoc.h"
#include "frame/CMainFrame.h"
#include "framework/AppMessageBox.h"
#include "framework/BusyCursor.h"
#include "framework/CatalogText.h"
#include "framework/CommandIds.h"
#include "framework/FocusSelection.h"
#include "index/ContentIndexPath.h"
#include "res/Artwork.h"
#include "text/NativePath.h"
#include "tree/DescriptionDialog.h"
#include "tree/DirectoryReader.h"
#include "tree/FolderImage.h"
#include "tree/FolderTreeItem.h"

namespace nemra {

namespace {

constexpr int kFolderRole = FolderTreeItem::kFolderRole;
// Must differ from the folder role, which is Qt::UserRole itself: a folder item asked for this
// role has no value and reads as 0, and a complex item asked for its folder reads as null.
constexpr int kComplexRole = Qt::UserRole + 1;

}  // namespace

CLeftView::CLeftView(CMainFrame* frame, QWidget* parent)
    : QTreeWidget(parent), m_frame(frame), m_imageList(ImageStripIcons()) {
    setObjectName(QStringLiteral("leftView"));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setIndentation(16);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setTextElideMode(Qt::ElideNone);
    // Together with ElideNone this makes the only column as wide as its content, so long names are
    // reached by scrolling sideways instead of being cut. Stretching the last section would tie
    // the width to the viewport again.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    new FocusSelection(this);

    // A click makes the item current before it selects it: the list follows the selection.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        OnSelChanged(selected.isEmpty() ? nullptr : selected.first());
    });
    // Children are made on opening. MakeChildItems does nothing for complexes or for a branch
    // already made, so reopening costs nothing.
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { MakeChildItems(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnDblClk(item); });
    AddCommand(ID_OPEN_SELECTED, [this] { OnEditFolder(); });
    AddCommand(ID_READ_CATALOG, [this] { OnReadCatalog(); });
    AddCommand(ID_DELETE, [this] { OnDeleteFolder(); });
}

CNemraDoc* CLeftView::GetDocument() const {
    return static_cast<CNemraDoc*>(View::GetDocument());
}

CatalogFolder* CLeftView::ItemFolder(const QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    return static_cast<CatalogFolder*>(item->data(0, kFolderRole).value<void*>());
}

// A missing item and an item without a number both give 0, so callers cannot tell these from a
// complex numbered 0.
int CLeftView::ItemComplex(const QTreeWidgetItem* item) {
    return item ? item->data(0, kComplexRole).toInt() : 0;
}

// Climbs to the nearest ancestor that has an item, then makes one level at a time on the way back.
// With items only for the root and its subfolder A, asking for A/B finds A's item, makes all of
// A's children and returns B's. It is static, so the tree is taken from the parent item.
QTreeWidgetItem* CLeftView::FolderItem(const CatalogFolder* folder) {
    if (!folder)
        return nullptr;
    if (folder->treeItem)
        return static_cast<QTreeWidgetItem*>(folder->treeItem);
    // Made with the items of its parent's other subfolders. Without a parent's item the tree
    // shows no folders (or not this catalog's), and there is none.
    QTreeWidgetItem* parent = FolderItem(folder->parent);
    auto* tree = parent ? qobject_cast<CLeftView*>(parent->treeWidget()) : nullptr;
    if (!tree)
        return nullptr;
    tree->MakeChildItems(parent);
    return static_cast<QTreeWidgetItem*>(folder->treeItem);
}

void CLeftView::OnUpdate(View*, int hint) {
    CNemraDoc* doc = GetDocument();
    if (!doc)
        return;
    // While this is set OnSelChanged ignores the signals raised by clear() and setCurrentItem(),
    // so a rebuild does not fill the file list from a half-built tree.
    m_bFillingTree = true;
    setUpdatesEnabled(false);
    // The items go now; no folder may keep pointing at one.
    for (CatalogFolder* folder : doc->GetCatalog().folders)
        folder->treeItem = nullptr;
    doc->GetCatalog().treeItem = nullptr;
    clear();
    if (hint == 0)
        FillFolders();
    else
        FillComplexes();
    setUpdatesEnabled(true);
    m_bFillingTree = false;
}

// The new item is not in the tree yet; the caller must insert it. The folder points at it from
// this moment, which is how FolderItem finds it later.
QTreeWidgetItem* CLeftView::NewFolderItem(CatalogFolder* folder) {
    auto* item = new FolderTreeItem(folder, ShownName(folder->Name()),
                                    StripIcon(m_imageList, FolderImage(*folder)));
    folder->treeItem = item;
    // The children have no items yet, and by default an item without child items gets no expand
    // arrow; the user could then never open it and have them made.
    if (!folder->children.empty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void CLeftView::MakeChildItems(QTreeWidgetItem* item) {
    CatalogFolder* folder = m_bFolderMode ? ItemFolder(item) : nullptr;
    // Children are added in one batch, so any child at all means the level is complete. This makes
    // repeated calls harmless.
    if (!folder || folder->children.empty() || item->childCount() != 0)
        return;
    // One insertion per folder, not one per child.
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(folder->children.size()));
    for (const auto& child : folder->children)
        children.push_back(NewFolderItem(child.get()));
    item->addChildren(children);
}

void CLeftView::MakeItemsBelow(QTreeWidgetItem* item) {
    MakeChildItems(item);
    // The count is read after MakeChildItems has run, so the items just made are visited too.
    for (int i = 0; i < item->childCount(); ++i)
        MakeItemsBelow(item->child(i));
}

void CLeftView::FillFolders() {
    Catalog& catalog = GetDocument()->GetCatalog();
    // Set before MakeChildItems, which makes nothing outside folder mode.
    m_bFolderMode = 1;
    // The root's subfolders show at once; they are made before it goes into the tree, so the
    // control sees one insertion.
    QTreeWidgetItem* root = NewFolderItem(&catalog);
    MakeChildItems(root);
    addTopLevelItem(root);
    // Expansion is kept by the view, so it has an effect only once the item is in the tree.
    root->setExpanded(true);
    setCurrentItem(root);
}

// Numbers below 10 start a group and later larger numbers go under the latest one, so table order
// matters: 1, 11, 12, 2, 21 gives group 1 with 11 and 12, and group 2 with 21. A larger number
// before any group stands at the top level.
void CLeftView::FillComplexes() {
    QTreeWidgetItem* group = nullptr;
    for (const Category& category : GetDocument()->GetCatalog().categories) {
        const int number = category.number;
        QTreeWidgetItem* item = nullptr;
        if (number < 10) {
            item = new QTreeWidgetItem(this);
            group = item;
        } else if (group) {
            item = new QTreeWidgetItem(group);
        } else {
            item = new QTreeWidgetItem(this);
        }
        item->setText(0, ShownName(category.text));
        item->setIcon(0, StripIcon(m_imageList, CategoryImage(number)));
        item->setData(0, kComplexRole, number);
        if (number == 1)
            setCurrentItem(item);
    }
    m_bFolderMode = 0;
}

void CLeftView::OnSelChanged(QTreeWidgetItem* selected) {
    if (!GetDocument() || m_bFillingTree)
        return;
    // An emptied selection leaves the file list as it was.
    if (selected)
        m_frame->FillFileList(selected);
}

void CLeftView::OnDblClk(QTreeWidgetItem*) {
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return;
    // An item numbered 0 is passed over here, although selecting it does fill the list.
    const bool hasData = m_bFolderMode ? ItemFolder(item) != nullptr : ItemComplex(item) != 0;
    if (hasData)
        m_frame->FillFileList(item);
}

CatalogFolder* CLeftView::CurrentFolder() const {
    return ItemFolder(currentItem());
}

bool CLeftView::SelectFolder(const CatalogFolder* folder) {
    QTreeWidgetItem* item = FolderItem(folder);
    if (!item)
        return false;
    // The item exists by now even if its branch was never opened; opening the ancestors is what
    // makes it visible.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    // Outside a rebuild this also fills the file list, through the selection signal, provided the
    // item was not selected already.
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void CLeftView::ExpandFolder(const CatalogFolder* folder) {
    if (QTreeWidgetItem* item = FolderItem(folder))
        item->setExpanded(true);
}

void CLeftView::OnEditFolder() {
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    if (!m_frame->IsEditMode() || !m_bFolderMode) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    CatalogFolder* folder = ItemFolder(item);
    if (!folder)
        return;
    // The folder is passed twice: as the place and as the entry being described.
    DescriptionDialog dialog(this, *folder, *folder);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    GetDocument()->SetModifiedFlag(true);
    // The item's text and image do not depend on what the dialog changed.
    m_frame->FillFileList(item);
}

void CLeftView::OnReadCatalog() {
    if (!m_frame->IsEditMode() || !m_bFolderMode)
        return;
    CatalogFolder* folder = ItemFolder(currentItem());
    if (!folder)
        return;
    CNemraDoc* doc = GetDocument();
    // Declared outside the block because the skipped names are reported after the reader is gone.
    DirectoryReader::Result result;
    {
        // The block ends this object's lifetime before the message box can open.
        const BusyCursor busy;
        DirectoryReader reader(doc->GetCatalog());
        if (const std::string path = doc->GetPathName().toStdString(); !path.empty())
            reader.PassOverCatalogFiles(path, ContentIndexPath(path));
        result = reader.Read(*folder);
        // Nothing is announced to the document in this case, and skipped names are not reported
        // either.
        if (!result.listed)
            return;
        doc->CatalogChanged(0);
        SelectFolder(folder);
    }
    if (!result.skipped.empty())
        ReportSkippedNames(result.skipped);
}

void CLeftView::ReportSkippedNames(const std::vector<std::string>& paths) {
    // Names from the disc are listed one a line; a directory of thousands of such names
    // must not make a box taller than the screen.
    constexpr std::size_t kShown = 20;
    QString text = QStringLiteral("Имена, которые нельзя записать в каталог, пропущены:\n");
    // At most 20 paths are listed and the rest only counted: 25 paths give 20 lines and a
    // remainder of 5, while exactly 20 give no remainder line.
    for (std::size_t i = 0; i < paths.size() && i < kShown; ++i)
        text += QLatin1Char('\n') + PlainLine(QString::fromUtf8(
                                        paths[i].data(), static_cast<qsizetype>(paths[i].size())));
    if (paths.size() > kShown)
        text += QStringLiteral("\n… и ещё %1").arg(paths.size() - kShown);
    AppMessageBox::Show(this, text, MessageIcon::Warning);
}

void CLeftView::OnDeleteFolder() {
    if (!m_frame->IsEditMode() || !m_bFolderMode)
        return;
    CNemraDoc* doc = GetDocument();
    CatalogFolder* folder = ItemFolder(currentItem());
    // The root is refused, and so is a folder without a parent, since the parent is what gets
    // selected afterwards.
    if (!folder || folder == &doc->GetCatalog() || !folder->parent)
        return;
    const QString text =
        QStringLiteral("Действительно удалить каталог\n") +
        PlainLine(QString::fromStdString(CatalogPathToNative(folder->GetFullPath())));
    if (AppMessageBox::Show(this, text, MessageIcon::Question, MessageButtons::OkCancel) != IDOK)
        return;
    // Taken before the deletion, after which the folder pointer must not be used.
    CatalogFolder* parent = folder->parent;
    doc->GetCatalog().DeleteFolder(folder);  // the whole branch, with its files
    doc->CatalogChanged(0);
    SelectFolder(parent);
    // Called explicitly because selecting an item that is already selected raises no signal. The
    // item is looked up again by folder after the document's update.
    m_frame->FillFileList(FolderItem(parent));
}

void CLeftView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        // The key takes the same route as the command, so OnDeleteFolder's checks and question
        // apply. The base class does not see the key.
        m_frame->PostToView(this, ID_DELETE);
        return;
    }
    // Every item of the folder tree is a folder's: all of them open, in one layout pass
    // rather than one per folder. The items not made yet are made first, not while the view
    // lays itself out.
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier) &&
        m_bFolderMode) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            MakeItemsBelow(topLevelItem(i));
        expandAll();
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace nemra
