#pragma once

#include <QString>
#include <functional>

#include "present/Message.h"

class QWidget;

namespace nemra {

// What the reader answered.
enum class MessageAnswer { Ok, Cancel, Yes, No };

// What a message box was asked to show; tests receive it through the answerer.
struct MessageRequest {
    QString caption;
    QString text;
    QString details;
    MessageTone tone = MessageTone::Plain;
    MessageAnswers answers = MessageAnswers::Ok;
};

// The program's message box for core's messages: the program's name (its blanks collapsed) as
// caption, the text as plain text with outside text on one line (PlainLine), the icon and the
// buttons of the message's row, and its details behind the box's "details" button.
class AppMessageBox {
public:
    using Answerer = std::function<MessageAnswer(const MessageRequest&)>;

    // Shows the message modally and returns the answer.
    static MessageAnswer Show(QWidget* parent, const Message& message);

    // While set, no box is shown: the answerer gets the request and gives the answer.
    static void SetAnswerer(Answerer answerer);

    // The message's text as the box shows it, for a line that shows a message in place.
    static QString Text(const Message& message);

private:
    static Answerer& CurrentAnswerer();
};

}  // namespace nemra
