/*
 * Paints an item cell in two passes: the style first draws everything except the text, then the
 * text goes on top piece by piece, left to right. The pieces come from splitting the display text
 * at the offset pairs the model supplies, so plain and bold parts can sit on one line. Drawing
 * stops at the first piece that doesn't fit, which is shortened with an ellipsis.
 */
#include "list/SnippetDelegate.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace nemra {

std::vector<SnippetDelegate::Run> SnippetDelegate::Runs(const QString& text,
                                                        const QList<int>& emphasis) {
    std::vector<Run> runs;
    const int size = static_cast<int>(text.size());
    int at = 0;
    for (int i = 0; i + 1 < emphasis.size(); i += 2) {
        // Clamping to `at` keeps runs from going backwards or repeating text. With 10 characters
        // and {2, 5, 4, 7}, the second pair becomes 5 to 7, giving plain 0-2, bold 2-5, bold 5-7,
        // plain 7-10. An unpaired last offset is ignored.
        const int begin = std::clamp(emphasis[i], at, size);
        const int end = std::clamp(emphasis[i + 1], begin, size);
        if (begin > at)
            runs.push_back({text.mid(at, begin - at), false});
        if (end > begin)
            runs.push_back({text.mid(begin, end - begin), true});
        at = end;
    }
    if (at < size)
        runs.push_back({text.mid(at), false});
    return runs;
}

void SnippetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();  // the style draws the cell without its text: background, selection
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    // The clip and pen set below must not leak into whatever the view paints next with this
    // painter.
    painter->save();
    painter->setClipRect(rect);
    painter->setPen(opt.palette.color(group, role));
    QFont bold = opt.font;
    bold.setBold(true);
    int x = rect.left() + 2;
    for (const Run& run : Runs(text, index.data(kEmphasisRole).value<QList<int>>())) {
        // Bold is wider, so each run is measured in the font it is drawn with.
        const QFont& font = run.emphasised ? bold : opt.font;
        const QFontMetrics metrics(font);
        QString piece = run.text;
        int width = metrics.horizontalAdvance(piece);
        const bool last = x + width > rect.right();
        if (last) {
            piece = metrics.elidedText(piece, Qt::ElideRight, rect.right() - x);
            width = metrics.horizontalAdvance(piece);
        }
        painter->setFont(font);
        // drawText takes the string as it is: no markup, no mnemonics.
        painter->drawText(QRect(x, rect.top(), width, rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
        x += width;
        if (last)
            break;
    }
    painter->restore();
}

}  // namespace nemra
