/*
 * Builds a document window's outline view as a COutlinePreview under the given parent.
 */
#include "ViewFactory.h"

#include "OutlinePreview.h"

QWidget* CreateOutlineView(COutlineDoc& doc, QWidget* parent) {
    return new COutlinePreview(doc, parent);
}
