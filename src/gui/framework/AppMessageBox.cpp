/*
 * Turns a message request into a modal Qt box and translates the button pressed into an ID code.
 * If an answerer is installed, it receives the request instead and its return value goes to the
 * caller unchanged, so no window or nested event loop is started here.
 */
#include "framework/AppMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "framework/CommandIds.h"
#include "res/StringTable.h"

namespace nemra {

// A function-local static is created on first use, so it is ready whenever it is first asked for;
// the whole program shares this one answerer.
AppMessageBox::Answerer& AppMessageBox::CurrentAnswerer() {
    static Answerer answerer;
    return answerer;
}

// An empty function brings the real boxes back, since Show tests the answerer before calling it.
void AppMessageBox::SetAnswerer(Answerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}

int AppMessageBox::Show(QWidget* parent, const QString& text, MessageIcon icon,
                        MessageButtons buttons) {
    // The resource string pads the name with blanks that a caption would show.
    MessageRequest request{LoadResString(AFX_IDS_APP_TITLE).simplified(), text, icon, buttons};
    if (CurrentAnswerer())
        return CurrentAnswerer()(request);

    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Ok:
            return IDOK;
        default:
            // Any other result counts as Ok when that is the only button, otherwise as cancel,
            // even for a YesNo box; a caller testing for IDYES or IDOK then does not take it as
            // consent.
            return buttons == MessageButtons::Ok ? IDOK : IDCANCEL;
    }
}

}  // namespace nemra
