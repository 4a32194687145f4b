/*
 * Pushes the wait cursor on construction and pops it on destruction, so objects nest.
 */
#include "desktop/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace nemra {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace nemra
