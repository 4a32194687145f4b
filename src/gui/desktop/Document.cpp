/*
 * Holds the state of one open file and runs the open, save and close-time questions around the
 * reading and writing that subclasses supply. OnOpenDocument and OnSaveDocument call ReadDocument
 * or WriteDocument and go on to UsePath only when no message comes back. SaveModified and the
 * save-as command both go through DoSave. Views are held as plain pointers, so whichever side is
 * destroyed first breaks the link.
 */
#include "desktop/Document.h"

#include <QFileInfo>
#include <algorithm>

#include "desktop/AppFileDialog.h"
#include "desktop/AppMessageBox.h"
#include "desktop/CommandIds.h"
#include "desktop/View.h"
#include "present/CatalogMessages.h"

namespace nemra {

Document::Document(QObject* parent) : QObject(parent) {
    AddCommand(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
}

Document::~Document() {
    // With a null document, the destructor of a view that lives longer skips its RemoveView call.
    for (View* view : m_views)
        view->SetDocument(nullptr);
}

void Document::AddView(View* view) {
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    view->SetDocument(this);
}

void Document::RemoveView(View* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void Document::UpdateAllViews(View* sender, int hint) {
    // The loop walks a copy, so an AddView or RemoveView made from within OnUpdate cannot
    // invalidate its iterators.
    const std::vector<View*> views = m_views;
    for (View* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint);
}

void Document::SetTitle(const QString& title) {
    m_title = title;
    emit TitleChanged();
}

void Document::UsePath(const QString& path) {
    m_modified = false;
    // Stored absolute, so the path still holds if the working directory changes later.
    m_path = QFileInfo(path).absoluteFilePath();
    emit PathUsed(m_path);
}

bool Document::OnOpenDocument(const QString& path) {
    // Marked modified while loading, as the framework does: a failure that touched the
    // contents leaves the document modified.
    const bool wasModified = m_modified;
    if (auto error = ReadDocument(path)) {
        m_modified = wasModified;
        AppMessageBox::Show(m_window, *error);
        return false;
    }
    UsePath(path);
    return true;
}

bool Document::OnSaveDocument(const QString& path) {
    if (auto error = WriteDocument(path)) {
        AppMessageBox::Show(m_window, *error);
        return false;
    }
    UsePath(path);
    return true;
}

bool Document::SaveModified() {
    if (!m_modified)
        return true;
    // A document that was never opened or saved has no path, so the question names it by its
    // title.
    const QString name = m_path.isEmpty() ? m_title : QFileInfo(m_path).fileName();
    switch (AppMessageBox::Show(m_window, SaveChangesMessage(name.toStdString()))) {
        case MessageAnswer::Yes:
            // Yes also leads through the file dialog, and cancelling there returns false, which
            // keeps the document open.
            return DoSave(m_path);
        case MessageAnswer::No:
            return true;
        default:
            return false;
    }
}

bool Document::DoSave(const QString& initialPath) {
    const QString path = AppFileDialog::GetSaveFileName(m_window, FileFilter(), initialPath);
    if (path.isEmpty())
        return false;
    // The dialog does not always add the document type's extension to a bare name.
    if (QFileInfo(path).suffix().isEmpty())
        return OnSaveDocument(path + DefaultExtension());
    // A name with some suffix is kept as given: with ".nm" as the default, "list" became "list.nm"
    // above, while "list.old" stays.
    return OnSaveDocument(path);
}

void Document::OnFileSaveAs() {
    DoSave(m_path);
}

}  // namespace nemra
