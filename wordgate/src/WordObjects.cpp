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

namespace {
constexpr const char* kNotAvailable = "This method or property is not available.";
} // namespace

// Readers of documents override these; a writer-only model has none.
std::string CWordRange::Text() {
    throw CWordError(kNotAvailable);
}
int CWordParagraph::OutlineLevel() {
    throw CWordError(kNotAvailable);
}
float CWordParagraph::LeftIndent() {
    throw CWordError(kNotAvailable);
}
CWordDocument& CWordDocuments::Open(const std::string&) {
    throw CWordError(kNotAvailable);
}

} // namespace wordgate
