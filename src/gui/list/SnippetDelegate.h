#pragma once

#include <QString>
#include <QStyledItemDelegate>
#include <vector>

namespace nemra {

// Draws the snippet column of a content search: the cell's text exactly as it is, never read
// as markup, with the matched words in bold. The model gives the text as its display data and
// the matched words as pairs of UTF-16 offsets [begin, end) under kEmphasisRole.
class SnippetDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kEmphasisRole = Qt::UserRole + 1;

    struct Run {
        QString text;
        bool emphasised = false;
    };
    // The text cut into the runs drawn one after another: plain and bold in turn. Ranges out
    // of order, overlapping or beyond the text are clipped to it.
    static std::vector<Run> Runs(const QString& text, const QList<int>& emphasis);

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace nemra
