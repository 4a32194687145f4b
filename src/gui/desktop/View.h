#pragma once

#include "desktop/CommandTarget.h"

class QWidget;

namespace nemra {

class Document;

// A pane that shows the document. Commands reach it first while it is the active view.
class View : public CommandTarget {
public:
    ~View() override;

    Document* GetDocument() const { return m_document; }
    // Called by Document::AddView.
    void SetDocument(Document* document) { m_document = document; }

    // Rebuilds what the view shows; `hint` says what changed.
    virtual void OnUpdate(View* sender, int hint) = 0;
    virtual QWidget* Widget() = 0;

private:
    Document* m_document = nullptr;
};

}  // namespace nemra
