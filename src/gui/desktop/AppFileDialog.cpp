/*
 * Asks for a path to open or save, through Qt's static file dialogs or, while one is set, through
 * a replacement function that gets the request as data.
 */
#include "desktop/AppFileDialog.h"

#include <QFileDialog>

#include "desktop/WindowAhead.h"

namespace nemra {

AppFileDialog::Answerer& AppFileDialog::CurrentAnswerer() {
    // Built on first use and shared by both dialogs; an empty function means that Qt's dialogs are
    // shown.
    static Answerer answerer;
    return answerer;
}

void AppFileDialog::SetAnswerer(Answerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}

QString AppFileDialog::GetOpenFileName(QWidget* parent, const QString& filter,
                                       const QString& initialPath, const QString& caption) {
    // Called ahead of the answerer check, so it happens whether or not a dialog is shown.
    WindowAhead::Coming();
    if (CurrentAnswerer())
        return CurrentAnswerer()(FileDialogRequest{false, filter, initialPath, caption});
    return QFileDialog::getOpenFileName(parent, caption, initialPath, filter);
}

QString AppFileDialog::GetSaveFileName(QWidget* parent, const QString& filter,
                                       const QString& initialPath) {
    WindowAhead::Coming();
    if (CurrentAnswerer())
        return CurrentAnswerer()(FileDialogRequest{true, filter, initialPath, QString()});
    return QFileDialog::getSaveFileName(parent, QString(), initialPath, filter);
}

}  // namespace nemra
