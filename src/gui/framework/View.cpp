/*
 * A view destroyed while attached takes itself off its document.
 */
#include "framework/View.h"

#include "framework/Document.h"

namespace nemra {

View::~View() {
    if (m_document)
        m_document->RemoveView(this);
}

}  // namespace nemra
