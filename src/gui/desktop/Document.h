#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

#include "desktop/CommandTarget.h"
#include "present/Message.h"

class QWidget;

namespace nemra {

class View;

// The document of the single-document model: its file, title and modified flag, the views
// that show it, and the framework's open and save-as with their messages.
class Document : public QObject, public CommandTarget {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& Views() const { return m_views; }
    void UpdateAllViews(View* sender, int hint);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const QString& GetTitle() const { return m_title; }
    void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_path; }

    // The owner of message boxes and dialogs.
    void SetWindow(QWidget* window) { m_window = window; }
    QWidget* Window() const { return m_window; }

    virtual bool OnNewDocument() = 0;
    // The framework's open: reads the file; on failure reports it and returns false, and the
    // contents are as they were. On success the modified flag is clear.
    virtual bool OnOpenDocument(const QString& path);
    // Writes the file; on failure reports it, and the old file is as it was.
    virtual bool OnSaveDocument(const QString& path);
    virtual void DeleteContents() {}

    // Before the document is closed or replaced: asks whether to save the changes when it is
    // modified and saves on Yes. False when the user cancelled (or the save failed).
    bool SaveModified();
    // Save-as: the file dialog, then the save. False when cancelled or failed.
    bool DoSave(const QString& initialPath);
    void OnFileSaveAs();

    // The file-dialog filter of the document type.
    virtual QString FileFilter() const = 0;
    // The extension a saved name gets when it has none, with its dot.
    virtual QString DefaultExtension() const = 0;

signals:
    void TitleChanged();
    // A file was opened or saved under `path` (for the recent-file list).
    void PathUsed(const QString& path);

protected:
    // Reads the file, replacing the contents only on success. Returns the message for the
    // user when it fails.
    virtual std::optional<Message> ReadDocument(const QString& path) = 0;
    // Writes the file safely. Returns the message for the user when it fails.
    virtual std::optional<Message> WriteDocument(const QString& path) = 0;

private:
    // After a successful open or save: the document is clean and named after `path`.
    void UsePath(const QString& path);

    std::vector<View*> m_views;
    QWidget* m_window = nullptr;
    QString m_title;
    QString m_path;
    bool m_modified = false;
};

}  // namespace nemra
