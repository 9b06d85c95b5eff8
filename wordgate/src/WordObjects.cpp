#include "wordgate/WordObjects.h"

namespace wordgate {

// Out of line, so that each interface has one home for its type information.
CWordStyle::~CWordStyle() = default;
CWordStyles::~CWordStyles() = default;
CWordListFormat::~CWordListFormat() = default;
CWordRange::~CWordRange() = default;
CWordParagraph::~CWordParagraph() = default;
CWordParagraphs::~CWordParagraphs() = default;
CWordDocument::~CWordDocument() = default;
CWordDocuments::~CWordDocuments() = default;
CWordView::~CWordView() = default;
CWordWindow::~CWordWindow() = default;
CWordApplication::~CWordApplication() = default;

} // namespace wordgate
