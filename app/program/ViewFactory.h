#pragma once

class COutlineDoc;
class QWidget;

// The outline view of a document window; the one place that names the view
// class. The view does not own the document and is destroyed before it.
QWidget* CreateOutlineView(COutlineDoc& doc, QWidget* parent);
