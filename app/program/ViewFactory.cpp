#include "ViewFactory.h"

#include "KelvView.h"

QWidget* CreateOutlineView(COutlineDoc& doc, QWidget* parent) {
    return new CKelvView(doc, parent);
}
