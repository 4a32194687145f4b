#include "list/FileCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace nemra {

namespace {

// Qt's own styles, which place a cell's text as their common base does; any other style
// (a desktop's own, a style sheet) draws its cells itself.
bool PlacesTextAsCommonStyle(const QStyle& style) {
    const QString name = style.name();
    return name.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0;
}

// Where the style puts a cell's text, within the text margins it keeps on either side; `opt`
// holds no text, so that the text does not change the place.
QRect TextArea(const QStyle& style, const QStyleOptionViewItem& opt) {
    const QRect cell = style.subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    return cell.adjusted(margin, 0, -margin, 0);
}

}  // namespace

void FileCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The text's place is the same for every text only while the text takes the cell's whole
    // width beside the image (a view selecting whole rows asks for that); a cell that wraps or
    // has more than one line is the style's too.
    const bool plain = PlacesTextAsCommonStyle(*style) && opt.showDecorationSelected &&
                       !opt.text.isEmpty() && !(opt.features & QStyleOptionViewItem::WrapText) &&
                       !opt.text.contains(QChar::LineSeparator);
    if (!plain) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const QString text = opt.text;
    opt.text.clear();
    const QRect rect = TextArea(*style, opt);

    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(text, opt.font);
    layout.setTextOption(textOption);
    layout.setCacheEnabled(true);  // drawn right after: shaped once, not again to draw
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (line.naturalTextWidth() > rect.width()) {
        opt.text = text;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // Placed as the style places a line: at the text's left edge, centred in height as its
    // rounded bounds are.
    const QRect placed =
        QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask,
                            layout.boundingRect().size().toSize(), rect);
    QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(
        group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, QPointF(rect.x(), placed.top()));
    painter->restore();
}

bool FileCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // A cell the list's edge cuts off hides its text as a narrow column does.
    const QRect rect = TextArea(*style, opt) & view->viewport()->rect();
    if (text.isEmpty() || opt.fontMetrics.horizontalAdvance(text) <= rect.width()) {
        QToolTip::hideText();
        return true;
    }
    // Names and descriptions are outside text: never read as markup.
    QToolTip::showText(
        event->globalPos(),
        QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()), view,
        option.rect);
    return true;
}

}  // namespace nemra
