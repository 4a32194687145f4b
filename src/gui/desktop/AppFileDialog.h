#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace nemra {

// What a file dialog was asked for; tests receive it through the answerer.
struct FileDialogRequest {
    bool save = false;
    QString filter;       // "Файлы данных (*.nm)"
    QString initialPath;  // the name offered, possibly empty
    QString caption;      // empty: the dialog's own
};

// The file-open and save-as dialogs of the documents.
class AppFileDialog {
public:
    using Answerer = std::function<QString(const FileDialogRequest&)>;

    // The chosen path, or empty when the user cancelled.
    static QString GetOpenFileName(QWidget* parent, const QString& filter,
                                   const QString& initialPath = QString(),
                                   const QString& caption = QString());
    static QString GetSaveFileName(QWidget* parent, const QString& filter,
                                   const QString& initialPath = QString());

    // While set, no dialog is shown: the answerer gets the request and gives the path.
    static void SetAnswerer(Answerer answerer);

private:
    static Answerer& CurrentAnswerer();
};

}  // namespace nemra
