/*
 * Recolours an item view's highlight according to whether the view has the keyboard focus. The
 * constructor installs the object as the view's event filter and sets the first state; after that
 * eventFilter calls Update on focus and application palette changes.
 */
#include "desktop/FocusSelection.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

namespace nemra {

FocusSelection::FocusSelection(QAbstractItemView* view) : QObject(view), m_view(view) {
    view->installEventFilter(this);
    Update();
}

bool FocusSelection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
         event->type() == QEvent::ApplicationPaletteChange))
        Update();
    return QObject::eventFilter(watched, event);
}

void FocusSelection::Update() {
    // From the application's palette each time: the view's own one is the one changed here.
    QPalette palette = QApplication::palette(m_view);
    if (!m_view->hasFocus()) {
        // darker(118) divides the brightness by 1.18, so a window grey of 239 becomes about 202.
        const QColor grey = palette.color(QPalette::Active, QPalette::Window).darker(118);
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        // The inactive group is set too, so the grey also holds while another window is active.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, grey);
            palette.setColor(group, QPalette::HighlightedText, text);
        }
    }
    m_view->setPalette(palette);
}

}  // namespace nemra
