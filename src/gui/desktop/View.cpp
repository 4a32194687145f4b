/*
 * Takes a view off its document's list when it is destroyed.
 */
#include "desktop/View.h"

#include "desktop/Document.h"

namespace nemra {

View::~View() {
    if (m_document)
        m_document->RemoveView(this);
}

}  // namespace nemra
