#pragma once

#include <QStyledItemDelegate>

namespace nemra {

// Draws the name and description cells of the file list as the style draws them, at about half
// its cost: the style lays out and shapes a cell's text about five times per paint (for its
// size, for each part's place, for eliding and for drawing), which made the first paint of a
// long result take longer than the search itself. Here the style draws the cell without its
// text (background, selection, image, focus) and the text is laid out once and drawn where the
// style would draw it. A text that does not fit its cell is left to the style, which elides it,
// and so is every cell under a style other than Qt's own.
class FileCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // A text its cell cuts off is shown whole in a tip, as plain text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace nemra
