/*
 * Turns one of core's messages into a modal question and its answer. Show gathers caption, text,
 * details, tone and answers into a request, then passes it to the answerer when one is set, or
 * else builds a QMessageBox from the same fields. Two helper functions translate the tone and the
 * answers into Qt's icon and buttons, and the button that ended the box is mapped back to a
 * MessageAnswer.
 */
#include "desktop/AppMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

#include "desktop/CatalogText.h"
#include "desktop/WindowAhead.h"
#include "present/Titles.h"

namespace nemra {

namespace {

QMessageBox::Icon IconOf(MessageTone tone) {
    switch (tone) {
        case MessageTone::Plain:
            return QMessageBox::NoIcon;
        case MessageTone::Information:
            return QMessageBox::Information;
        case MessageTone::Warning:
            return QMessageBox::Warning;
        case MessageTone::Error:
            return QMessageBox::Critical;
        case MessageTone::Question:
            return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration; leaving out a default case lets the
    // compiler warn when a new tone has no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(MessageAnswers answers) {
    switch (answers) {
        case MessageAnswers::Ok:
            return QMessageBox::Ok;
        case MessageAnswers::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageAnswers::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

}  // namespace

AppMessageBox::Answerer& AppMessageBox::CurrentAnswerer() {
    static Answerer answerer;
    return answerer;
}

void AppMessageBox::SetAnswerer(Answerer answerer) {
    CurrentAnswerer() = std::move(answerer);
}

QString AppMessageBox::Text(const Message& message) {
    // A line break inside outside text, such as a file name, shows as a picture instead of
    // splitting the message.
    return QString::fromStdString(MessageText(message, ShownOutsideText));
}

MessageAnswer AppMessageBox::Show(QWidget* parent, const Message& message) {
    // The program's name keeps the blanks of its old resource; a caption would show them.
    const MessageRequest request{QString::fromStdString(ProgramName()).simplified(), Text(message),
                                 QString::fromStdString(message.details), ToneOf(message.id),
                                 AnswersOf(message.id)};
    WindowAhead::Coming();
    if (CurrentAnswerer())
        return CurrentAnswerer()(request);

    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    // Qt would otherwise guess the format and render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setIcon(IconOf(request.tone));
    box.setStandardButtons(ButtonsOf(request.answers));
    if (!request.details.isEmpty()) {
        box.setDetailedText(request.details);
        // The details button comes first and would take the focus, so that Enter opened the
        // details instead of closing the message.
        if (request.answers == MessageAnswers::Ok)
            box.setDefaultButton(QMessageBox::Ok);
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        // Without a Cancel button there is no Cancel to report, so any other result counts as Ok
        // in an Ok-only box and as Cancel in the boxes that offer it.
        default:
            return request.answers == MessageAnswers::Ok ? MessageAnswer::Ok
                                                         : MessageAnswer::Cancel;
    }
}

}  // namespace nemra
