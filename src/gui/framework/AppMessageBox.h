#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace nemra {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// What a message box was asked to show; tests receive it through the answerer.
struct MessageRequest {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// The program's message box: the application name (its blanks collapsed) as caption, the text
// shown as plain text.
class AppMessageBox {
public:
    using Answerer = std::function<int(const MessageRequest&)>;

    // Shows the message modally and returns IDOK, IDCANCEL, IDYES or IDNO.
    static int Show(QWidget* parent, const QString& text, MessageIcon icon = MessageIcon::None,
                    MessageButtons buttons = MessageButtons::Ok);

    // While set, no box is shown: the answerer gets the request and gives the answer.
    static void SetAnswerer(Answerer answerer);

private:
    static Answerer& CurrentAnswerer();
};

}  // namespace nemra
