#pragma once

#include <string>

class COutlineDoc;
class QWidget;

// Fills a new outline document from a Word document (.docx) through the
// Word engine, behind its progress dialog: headings give the items and their
// levels, body text the notes. The document's title becomes the Word file's
// name, and it stays unsaved (modified), so the user decides where it goes.
// False, with `error` set, when the import failed or was cancelled; the
// caller then closes the document.
bool ImportWordDocument(COutlineDoc& doc, const std::string& docxPath, QWidget* parent,
                        std::string& error);
