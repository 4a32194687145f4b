/*
 * Shows a catalog's folders or a category table as a tree and reports the user's choices by
 * signals, leaving it to the receivers to act on them. ShowFolders and ShowComplexes both go
 * through Refill, which drops the old items and mutes selection handling while the new ones are
 * made. Folder items below the first level are made when a branch opens or when FolderItem is
 * asked for one. The catalog last shown as folders is remembered, and the next refill clears the
 * item pointers in it, so it must still be alive then.
 */
#include "tree/FolderTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "desktop/CatalogText.h"
#include "desktop/FocusSelection.h"
#include "res/Artwork.h"
#include "tree/FolderImage.h"
#include "tree/FolderTreeItem.h"

namespace nemra {

namespace {

constexpr int kFolderRole = FolderTreeItem::kFolderRole;
constexpr int kComplexRole = Qt::UserRole + 1;

}  // namespace

FolderTreeView::FolderTreeView(QWidget* parent) : QTreeWidget(parent), m_images(ImageStripIcons()) {
    setObjectName(QStringLiteral("folderTree"));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setIndentation(16);
    setIconSize(QSize(16, 16));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);
    setTextElideMode(Qt::ElideNone);
    // The column follows its content and names are not elided, so a deep or long name widens the
    // tree and can be scrolled to.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    new FocusSelection(this);

    // A click makes the item current before it selects it: the list follows the selection.
    connect(this, &QTreeWidget::itemSelectionChanged, this, &FolderTreeView::OnSelectionChanged);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { MakeChildItems(item); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, &FolderTreeView::OnDoubleClicked);
}

CatalogFolder* FolderTreeView::ItemFolder(const QTreeWidgetItem* item) {
    if (!item)
        return nullptr;
    // An item of the complexes tree has nothing under this role and gives null.
    return static_cast<CatalogFolder*>(item->data(0, kFolderRole).value<void*>());
}

// Works upwards until an ancestor has an item, then fills level by level on return, so a folder
// three levels down gets its item without its branch being opened. While complexes are shown no
// folder of the catalog has an item, the climb ends above the root and the result is null.
QTreeWidgetItem* FolderTreeView::FolderItem(const CatalogFolder* folder) {
    if (!folder)
        return nullptr;
    if (folder->treeItem)
        return static_cast<QTreeWidgetItem*>(folder->treeItem);
    // Made with the items of its parent's other subfolders. Without a parent's item the tree
    // shows no folders (or not this catalog's), and there is none.
    QTreeWidgetItem* parent = FolderItem(folder->parent);
    auto* tree = parent ? qobject_cast<FolderTreeView*>(parent->treeWidget()) : nullptr;
    if (!tree)
        return nullptr;
    tree->MakeChildItems(parent);
    return static_cast<QTreeWidgetItem*>(folder->treeItem);
}

// Runs the filler between clearing and unmuting. Pointers are reset before clear() destroys the
// items, and m_filling stays set throughout, so setCurrentItem() in a filler emits no choice; a
// caller of ShowFolders or ShowComplexes gets no signal for the initial item.
template <typename Fill>
void FolderTreeView::Refill(Fill fill) {
    m_filling = true;
    setUpdatesEnabled(false);
    // The items go now; no folder may keep pointing at one.
    if (m_catalog) {
        for (CatalogFolder* folder : m_catalog->folders)
            folder->treeItem = nullptr;
        m_catalog->treeItem = nullptr;
    }
    clear();
    fill();
    setUpdatesEnabled(true);
    m_filling = false;
}

void FolderTreeView::ShowFolders(Catalog& catalog) {
    Refill([&] {
        // Assigned inside the filler, not before Refill: the clearing step needs the previous
        // catalog, whose folders point at the items being destroyed.
        m_catalog = &catalog;
        // MakeChildItems checks this flag, so it must be set before the root's children are made.
        m_showsFolders = true;
        // The root's subfolders show at once; they are made before it goes into the tree, so
        // the control sees one insertion.
        QTreeWidgetItem* root = NewFolderItem(&catalog);
        MakeChildItems(root);
        addTopLevelItem(root);
        // Must follow the insertion, because an item outside a tree has no view to keep its
        // expanded state.
        root->setExpanded(true);
        setCurrentItem(root);
    });
}

void FolderTreeView::ShowComplexes(const CategoryTable& categories) {
    Refill([&] {
        m_showsFolders = false;
        QTreeWidgetItem* group = nullptr;
        // The table's order decides the nesting: 3, 31, 32, 4 gives 31 and 32 under 3, then 4
        // beside it. A number of 10 or more with no group before it goes to the top level.
        for (const Category& category : categories) {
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
            item->setIcon(0, StripIcon(m_images, CategoryImage(number)));
            item->setData(0, kComplexRole, number);
            // If the table has no number 1, nothing is made current here.
            if (number == 1)
                setCurrentItem(item);
        }
    });
}

QTreeWidgetItem* FolderTreeView::NewFolderItem(CatalogFolder* folder) {
    auto* item = new FolderTreeItem(folder, ShownName(folder->Name()),
                                    StripIcon(m_images, FolderImage(*folder)));
    folder->treeItem = item;
    // Forces the expand arrow while the child items are still missing; opening the item is what
    // makes them.
    if (!folder->children.empty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void FolderTreeView::MakeChildItems(QTreeWidgetItem* item) {
    CatalogFolder* folder = m_showsFolders ? ItemFolder(item) : nullptr;
    // A level is made whole or not at all, so one existing child is enough to skip it and no
    // folder gets a second item.
    if (!folder || folder->children.empty() || item->childCount() != 0)
        return;
    // One insertion per folder, not one per child.
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(folder->children.size()));
    for (const auto& child : folder->children)
        children.push_back(NewFolderItem(child.get()));
    // From here on the parent item owns the children.
    item->addChildren(children);
}

void FolderTreeView::MakeItemsBelow(QTreeWidgetItem* item) {
    MakeChildItems(item);
    for (int i = 0; i < item->childCount(); ++i)
        MakeItemsBelow(item->child(i));
}

// Shared by selecting and double-clicking. A folder item without a folder emits nothing, while a
// complex is reported with its number whatever it is, 0 included.
void FolderTreeView::Choose(QTreeWidgetItem* item) {
    if (m_showsFolders) {
        if (CatalogFolder* folder = ItemFolder(item))
            emit FolderChosen(folder);
    } else {
        emit ComplexChosen(item->data(0, kComplexRole).toInt());
    }
}

void FolderTreeView::OnSelectionChanged() {
    if (m_filling)
        return;
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (!selected.isEmpty())
        Choose(selected.first());
}

// Selecting an item already selected raises no signal, so this is how a double click reports the
// same item again.
void FolderTreeView::OnDoubleClicked() {
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return;
    // The complex numbered 0 is chosen by selecting it alone.
    if (!m_showsFolders && item->data(0, kComplexRole).toInt() == 0)
        return;
    Choose(item);
}

CatalogFolder* FolderTreeView::CurrentFolder() const {
    return m_showsFolders ? ItemFolder(currentItem()) : nullptr;
}

// No value means that folders are shown or nothing is current; 0 is a real answer, the complex
// with that number.
std::optional<int> FolderTreeView::CurrentComplex() const {
    const QTreeWidgetItem* item = currentItem();
    if (m_showsFolders || !item)
        return std::nullopt;
    return item->data(0, kComplexRole).toInt();
}

bool FolderTreeView::SelectFolder(const CatalogFolder* folder) {
    QTreeWidgetItem* item = FolderItem(folder);
    if (!item)
        return false;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    // Outside a refill this emits FolderChosen through the selection signal, but not when the item
    // was selected already.
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

// Opens only this folder: ancestors stay as they are, so it may remain out of sight. Use
// SelectFolder to reveal a folder.
void FolderTreeView::ExpandFolder(const CatalogFolder* folder) {
    if (QTreeWidgetItem* item = FolderItem(folder))
        item->setExpanded(true);
}

void FolderTreeView::ToggleCurrentItem() {
    if (QTreeWidgetItem* item = currentItem())
        item->setExpanded(!item->isExpanded());
}

void FolderTreeView::ScrollToCurrentItem() {
    // Without a current item the index is invalid and the view does not move.
    scrollToItem(currentItem());
}

void FolderTreeView::keyPressEvent(QKeyEvent* event) {
    // Delete, Return and Enter end here as signals, so the base class's own handling of them does
    // not run.
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit OpenPressed();
        return;
    }
    // Every item of the folder tree is a folder's: all of them open, in one layout pass
    // rather than one per folder. The items not made yet are made first, not while the view
    // lays itself out.
    if (event->key() == Qt::Key_Plus && (event->modifiers() & Qt::KeypadModifier) &&
        m_showsFolders) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            MakeItemsBelow(topLevelItem(i));
        expandAll();
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace nemra
