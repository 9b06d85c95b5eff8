// The edit view's core: construction, the edit host (messages, formatted
// text, layout upkeep) and what follows every edit.
#include "OutlineEditView.h"

#include "FormattedPaste.h"
#include "Messages.h"
#include "OutlineDoc.h"
#include "OutlineMan.h"
#include "ProgramStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QStyleHints>

using kv_ui::CMessages;
using kv_ui::EAnswer;
using kv_ui::EButtons;
using kv_ui::EIcon;

// The editor is built over the document's outline and the view's caret model, with this view as
// its edit host, so the editor's questions and reports (CanEdit, ReportError, ReadFormattedText
// and so on) come back to the methods below.
COutlineEditView::COutlineEditView(COutlineDoc& doc, QWidget* parent)
    : COutlineTextView(doc, parent), m_editor(doc.GetOutline(), CaretModel(), *this) {
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    m_editor.SetClipboard(&m_systemClipboard);
    m_editor.SetIsFilingCabinet(doc.IsFilingCabinet());
    const QPalette colours = palette();
    Renderer().SetHighlight(colours.color(QPalette::Active, QPalette::Highlight),
                            colours.color(QPalette::Active, QPalette::HighlightedText));
    connect(&m_blink, &QTimer::timeout, this, &COutlineEditView::BlinkTick);
    // Auto-scroll while the mouse is held above or below the view.
    m_autoScroll.setInterval(300);
    connect(&m_autoScroll, &QTimer::timeout, this, &COutlineEditView::AutoScrollTick);
}

COutlineEditView::~COutlineEditView() {
    // The application-wide filter is installed in focusInEvent and removed in focusOutEvent;
    // removing it here as well keeps the application from calling a destroyed view if it is
    // destroyed while focused.
    qApp->removeEventFilter(this);
}

void COutlineEditView::SetClipboard(CKVClipboard* clipboard) {
    // Null goes back to the view's own system clipboard, so the editor is never given a null
    // clipboard.
    m_editor.SetClipboard(clipboard != nullptr ? clipboard : &m_systemClipboard);
}

// After an editing command: the caret in sight and shown, scroll bars and
// panes brought up to date.
void COutlineEditView::AfterEdit() {
    // Scroll bars come first so RevealCaret scrolls within the new range. A caret under a
    // selection stays hidden because CaretRect draws none there. CaretChanged then restarts the
    // blink and emits editStateChanged.
    UpdateScrollBars();
    if (!CaretModel().HasSelection())
        CaretModel().SetCaretHidden(false);
    RevealCaret();
    CaretChanged();
}

bool COutlineEditView::CanEdit() {
    if (!Document().IsReadOnly())
        return true;
    // A read-only document shows the message and answers false, so the editor refuses the edit.
    CMessages::Show(ProgramStringOrEmpty(kStrConflictsReadOnly), EButtons::Ok, EIcon::Information);
    return false;
}

bool COutlineEditView::ConfirmDeleteSelectedItems() {
    // Only an explicit Yes deletes; No or closing the box answers false.
    return CMessages::Show(ProgramStringOrEmpty(kStrDeleteSelectedItems), EButtons::YesNo,
                           EIcon::Question) == EAnswer::Yes;
}

void COutlineEditView::ReportCannotJoin() {
    CMessages::Show(ProgramStringOrEmpty(kStrCannotJoinWithSubItems), EButtons::Ok,
                    EIcon::Information);
}

void COutlineEditView::ReportError(const char* text) {
    // The text may come from a file: an argument, never the format.
    CMessages::ShowFormat("%1", {text != nullptr ? text : "Unknown exception"}, EButtons::Ok,
                          EIcon::Error);
}

void COutlineEditView::Refused() {
    QApplication::beep();
}

bool COutlineEditView::ReadFormattedText(std::vector<TPasteParagraph>& paragraphs) {
    // A source set through SetFormattedSource wins over the system clipboard.
    const QMimeData* data = m_formattedSource != nullptr ? m_formattedSource
                                                         : QGuiApplication::clipboard()->mimeData();
    if (data == nullptr)
        return false;
    std::string error;
    if (::ReadFormattedText(data, paragraphs, error))
        return true;
    // A failed read with an empty error means nothing usable was found and passes silently; a
    // message is shown only when the reader gave one.
    if (!error.empty())
        ReportError(error.c_str());
    return false;
}

void COutlineEditView::ItemChanged(CTreeNode* item) {
    // These host callbacks only pass on to the base view.
    COutlineTextView::ItemChanged(item);
}

void COutlineEditView::OutlineChanged() {
    COutlineTextView::OutlineChanged();
}

void COutlineEditView::MarkModified() {
    COutlineTextView::MarkModified();
}
