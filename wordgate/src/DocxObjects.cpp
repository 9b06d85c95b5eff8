/*
 * Wraps one document's TDocxContent in the object model by editing its TDocxParagraph records in
 * place: styles, list formats, ranges and paragraphs each set fields of one record. The content
 * becomes a package only in SaveAs or Close(true), through BuildDocxParts and WriteDocxPackage.
 * Open parses a file into a fresh document before the application keeps it. The application tracks
 * the active document, which the window's view and Remove rely on. Failures throw CWordError with
 * the automation texts below, or the errors of the file functions.
 */
#include "DocxObjects.h"

#include "DocxPackage.h"
#include "DocxReader.h"

#include "wordgate/DocxApplication.h"

#include <algorithm>

namespace wordgate {

// The texts of the automation errors a word processor gives for the same faults.
namespace {
constexpr const char* kNoSuchMember = "The requested member of the collection does not exist.";
constexpr const char* kBadParameter =
    "One of the values passed to this method or property is out of range.";
constexpr const char* kNoDocument = "This command is not available because no document is open.";
constexpr const char* kNoFileName = "The document has no file name.";
} // namespace

// Ten styles, 0 for Normal and 1 to 9 for the headings; each one's index in m_styles equals its
// style value, which Item relies on.
CDocxStyles::CDocxStyles(const CDocxDocument& owner) {
    for (int style = kStyleNormal; style <= kHeadingStyles; ++style)
        m_styles.emplace_back(owner, style);
}

// E.g. "Heading 7" has nine characters and name[8] is '7', so it gives m_styles[7], whose style is
// 7. "Heading 10" or "heading 1" throws kNoSuchMember.
CWordStyle& CDocxStyles::Item(const std::string& name) {
    if (name == "Normal")
        return m_styles[0];
    // "Heading 1" to "Heading 9".
    if (name.size() == 9 && name.starts_with("Heading ") && name[8] >= '1' && name[8] <= '9')
        return m_styles[static_cast<size_t>(name[8] - '0')];
    throw CWordError(kNoSuchMember);
}

void CDocxListFormat::ApplyBulletDefault() {
    m_p.listLevel = 0;
}

// Outside a list (-1) nothing changes, and at level 8 the level stays 8.
void CDocxListFormat::ListIndent() {
    if (m_p.listLevel >= 0)
        m_p.listLevel = std::min(m_p.listLevel + 1, kListLevels - 1);
}

void CDocxRange::SetText(std::string_view text) {
    m_p.text.assign(text);
}

// The stored text has no paragraph mark; the CR is appended here, as the interface promises.
std::string CDocxRange::Text() {
    std::string text = m_p.text;
    text += '\r'; // the paragraph mark
    return text;
}

// A style that is not a CDocxStyle, or one handed out by another document, throws kBadParameter
// and leaves the paragraph's style unchanged.
void CDocxRange::SetStyle(CWordStyle& style) {
    auto* own = dynamic_cast<CDocxStyle*>(&style);
    if (own == nullptr || &own->Owner() != &m_owner)
        throw CWordError(kBadParameter);
    m_p.style = own->Style();
}

void CDocxParagraph::SetOutlineLevel(int level) {
    if (level < 1 || level > kOutlineLevelBodyText)
        throw CWordError(kBadParameter);
    m_p.outlineLevel = level;
}

// The paragraph falls back to its style's outline level, no list and no indent; its style and text
// stay.
void CDocxParagraph::Reset() {
    m_p.outlineLevel = 0;
    m_p.listLevel = -1;
    m_p.indentSteps = 0;
}

void CDocxParagraph::Indent() {
    ++m_p.indentSteps;
}

// An explicit level wins; otherwise a heading style gives its own level and Normal gives body
// text. E.g. outlineLevel 0 with style 3 gives 3.
int CDocxParagraph::OutlineLevel() {
    if (m_p.outlineLevel > 0)
        return m_p.outlineLevel;
    return m_p.style != kStyleNormal ? m_p.style : kOutlineLevelBodyText;
}

// A read indent wins; otherwise a list item sits at (listLevel + 1) steps, as the numbering part
// indents it, and any other paragraph at indentSteps steps. E.g. listLevel 2: 3 × 720 = 2160
// twips, 108 points.
float CDocxParagraph::LeftIndent() {
    int twips = m_p.leftIndentTwips;
    if (twips < 0)
        twips = m_p.listLevel >= 0 ? (m_p.listLevel + 1) * kIndentStepTwips
                                   : m_p.indentSteps * kIndentStepTwips;
    return static_cast<float>(twips) / 20.0f;
}

long CDocxParagraphs::Count() {
    return static_cast<long>(m_objects.size());
}

// 1-based: Item(1) is m_objects[0].
CWordParagraph& CDocxParagraphs::Item(long index) {
    if (index < 1 || index > Count())
        throw CWordError(kNoSuchMember);
    return m_objects[static_cast<size_t>(index - 1)];
}

// The record is appended before its object so the object can refer to it; appending to a deque
// keeps earlier records and objects in place.
CWordParagraph& CDocxParagraphs::Add() {
    m_content.paragraphs.emplace_back();
    return m_objects.emplace_back(m_owner, m_content.paragraphs.back());
}

// Objects are made from index m_objects.size() on, so only records past the existing objects get
// one.
void CDocxParagraphs::Adopt() {
    while (m_objects.size() < m_content.paragraphs.size())
        m_objects.emplace_back(m_owner, m_content.paragraphs[m_objects.size()]);
}

CDocxDocument::CDocxDocument(CDocxApplication& application)
    : m_application(application), m_paragraphs(*this, m_content), m_styles(*this) {}

void CDocxDocument::Activate() {
    m_application.SetActive(this);
}

void CDocxDocument::SetTitle(std::string_view title) {
    m_content.title.assign(title);
}

// Errors of ReadDocxFile pass unchanged; a CWordError from parsing gets the file name in front.
// The file name is kept only when the whole load succeeds.
void CDocxDocument::Load(const std::string& fileName) {
    const QByteArray package = ReadDocxFile(fileName);
    try {
        ParseDocxParts(ReadDocxPackage(package), m_content);
    } catch (const CWordError& e) {
        throw CWordError(fileName + ": " + e.what());
    }
    m_paragraphs.Adopt();
    m_fileName = fileName;
}

// The file name is stored only after the write returns, so a failed save keeps the previous one.
void CDocxDocument::SaveAs(const std::string& fileName, bool replace) {
    WriteDocxPackage(BuildDocxParts(m_content), fileName, replace);
    m_fileName = fileName;
}

// The save comes first: when it throws, Remove is never reached and the document stays open.
void CDocxDocument::Close(bool saveChanges) {
    if (saveChanges) {
        if (m_fileName.empty())
            throw CWordError(kNoFileName);
        SaveAs(m_fileName, true);
    }
    m_application.Remove(this); // destroys this
}

void CDocxView::SetType(int type) {
    if (type != kViewNormal && type != kViewOutline)
        throw CWordError(kBadParameter);
    // The single window always shows the active document, so the view is stored in that document's
    // content.
    CDocxDocument* active = m_application.Active();
    if (active == nullptr)
        throw CWordError(kNoDocument);
    active->SetView(type);
}

CWordDocument& CDocxApplication::Add() {
    auto& document = m_documents.emplace_back(std::make_unique<CDocxDocument>(*this));
    m_active = document.get();
    return *document;
}

// Loading happens before the document joins the list, so a file that fails to load leaves the
// documents and the active one as they were.
CWordDocument& CDocxApplication::Open(const std::string& fileName) {
    auto document = std::make_unique<CDocxDocument>(*this);
    document->Load(fileName);
    m_documents.push_back(std::move(document));
    m_active = m_documents.back().get();
    return *m_active;
}

CWordWindow& CDocxApplication::ActiveWindow() {
    if (m_active == nullptr)
        throw CWordError(kNoDocument);
    return m_window;
}

std::string CDocxApplication::Version() {
    return "16.0";
}

// Documents are destroyed without saving; every reference handed out from them is invalid
// afterwards.
void CDocxApplication::Quit() {
    m_active = nullptr;
    m_documents.clear();
}

// When the active document goes, the last one in the list, the most recently added of those left,
// becomes active, or none.
void CDocxApplication::Remove(CDocxDocument* document) {
    m_documents.remove_if([&](const auto& d) { return d.get() == document; });
    if (m_active == document)
        m_active = m_documents.empty() ? nullptr : m_documents.back().get();
}

std::unique_ptr<CWordApplication> CreateDocxApplication() {
    return std::make_unique<CDocxApplication>();
}

} // namespace wordgate
