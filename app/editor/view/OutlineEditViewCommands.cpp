// The edit view's commands: navigation, editing, date and time, the Filing
// Cabinet, and what the menus and the status bar show of them.
#include "OutlineEditView.h"

#include "EditCommandIds.h"
#include "LineNumbersCommand.h"
#include "NavCommands.h"
#include "OutlineDoc.h"
#include "OutlineMan.h"
#include "UndoMan.h"

#include <QScrollBar>

namespace {

// Undo groups of Insert date and Insert time.
constexpr int kGroupInsertDate = 6;
// The group number given to InsertString for the inserted date or time.
constexpr int kGroupInsertTime = 10;

// Ids handed to CCaretModel::Navigate. kSelectAll counts as navigation because it only changes the
// selection.
bool IsNavigation(int id) {
    using namespace kv_nav;
    switch (id) {
    case kLeft: case kLeftExtend: case kRight: case kRightExtend:
    case kUp: case kUpExtend: case kDown: case kDownExtend:
    case kWordLeft: case kWordLeftExtend: case kWordRight: case kWordRightExtend:
    case kHome: case kHomeExtend: case kEnd: case kEndExtend:
    case kTop: case kTopExtend: case kBottom: case kBottomExtend:
    case kPageUp: case kPageUpExtend: case kPageDown: case kPageDownExtend:
    case kScrollLineUp: case kScrollLineDown: case kSelectAll:
        return true;
    default:
        return false;
    }
}

// Ids run by COutlineEditor::OnCommand through RunEdit.
bool IsEdit(int id) {
    using namespace kv_edit;
    switch (id) {
    case kLineBreak: case kNewItem: case kMoveRight: case kTabIndent: case kMoveLeft:
    case kInsertTab: case kMoveUp: case kMoveDown: case kExpand: case kCollapse:
    case kBackspace: case kDeleteWordBack: case kDelete: case kOverwrite:
    case kCut: case kCopy: case kPaste: case kCopyItem: case kCutItem: case kPasteItem:
    case kUndo: case kRedo: case kDuplicateItem: case kDeleteItem:
        return true;
    default:
        return false;
    }
}

bool IsOwnViewCommand(int id) {
    // The ranges assume each block of ids runs without gaps between its bounds; these ids go to
    // the base outline view.
    return id == kCmdFont || id == kCmdLineNumbers ||
           (id >= kCmdShowCheckboxes && id <= kCmdHideCheckedItems) ||
           (id >= kCmdShowHeading1 && id <= kCmdShowAll) ||
           (id >= kCmdSortAllAscending && id <= kCmdSortCurrentDescending);
}

bool IsDateTimeOrCabinet(int id) {
    using namespace kv_edit;
    return id == kInsertDate || id == kInsertTime || id == kCutToCabinet || id == kCopyToCabinet;
}

} // namespace

bool COutlineEditView::IsEditViewCommand(int id) {
    // Any id in one of the four sets is claimed, even when it is disabled now.
    return IsNavigation(id) || IsEdit(id) || IsOwnViewCommand(id) || IsDateTimeOrCabinet(id);
}

bool COutlineEditView::OnCommand(int id) {
    // Before initialization nothing runs and false lets the caller forward the id.
    if (!IsInitialized())
        return false;
    if (IsNavigation(id))
        return RunNavigation(id);
    if (IsEdit(id))
        return RunEdit(id);
    switch (id) {
    case kv_edit::kInsertDate:
        InsertDateTime(false);
        return true;
    case kv_edit::kInsertTime:
        InsertDateTime(true);
        return true;
    case kv_edit::kCopyToCabinet:
        CopyToCabinet(false);
        return true;
    case kv_edit::kCutToCabinet:
        CopyToCabinet(true);
        return true;
    default:
        break;
    }
    // False for ids that are not the view's, so HandleKey passes them to the forwarder (Find,
    // Replace).
    if (!IsOwnViewCommand(id))
        return false;
    const bool ran = COutlineTextView::OnCommand(id);
    // The base view's command can change what is shown, so the blink restarts and editStateChanged
    // refreshes the panes and command states.
    CaretChanged();
    return ran;
}

bool COutlineEditView::RunNavigation(int id) {
    CCaretModel& caret = CaretModel();
    TViewport view = Viewport();
    ERevealWhat reveal = ERevealWhat::kNothing;
    const TLinePos before = Top();
    // Navigate may move view.top (page keys, scrolling a line) and reports in reveal which
    // position must come into sight.
    caret.Navigate(id, view, reveal);
    // The view scrolls only when the top line really moved.
    if (!(view.top == before))
        ScrollToLine(Layout().PosToLine(view.top));
    switch (reveal) {
    case ERevealWhat::kCaret:
        RevealPos(caret.Caret());
        break;
    case ERevealWhat::kSelectionStart:
        RevealPos(caret.SelectionStart());
        break;
    case ERevealWhat::kSelectionEnd:
        RevealPos(caret.SelectionEnd());
        break;
    case ERevealWhat::kNothing:
        break;
    }
    CaretChanged();
    return true;
}

bool COutlineEditView::RunEdit(int id) {
    m_editor.OnCommand(id);
    if (id == kv_edit::kExpand || id == kv_edit::kCollapse)
        SetShowAll();
    AfterEdit();
    return true;
}

void COutlineEditView::InsertDateTime(bool time) {
    const int id = time ? kv_edit::kInsertTime : kv_edit::kInsertDate;
    // Without a date/time chooser, or when the editor disables the id, nothing happens; a
    // cancelled choice (nullopt) inserts nothing either.
    if (!m_dateTime || !m_editor.IsEnabled(id))
        return;
    const std::optional<std::string> chosen = m_dateTime(this, time);
    if (!chosen)
        return;
    m_editor.InsertString(time ? kGroupInsertTime : kGroupInsertDate, *chosen);
    AfterEdit();
}

void COutlineEditView::CopyToCabinet(bool cut) {
    // CanEdit comes last so its read-only message appears only when the other checks pass; a
    // multi-item selection or the cabinet itself as the document stops silently.
    if (!m_cabinet || Document().IsFilingCabinet() || CaretModel().IsMultiItem() || !CanEdit())
        return;
    COutlineDoc* cabinet = m_cabinet();
    // The provider may open the cabinet; null, or this same document, stops the copy.
    if (cabinet == nullptr || cabinet == &Document())
        return;
    // Only the cabinet changes: this outline stays as it is (unless cut).
    const bool done = cut ? m_editor.CutToOutline(cabinet->GetOutline())
                          : m_editor.CopyToOutline(cabinet->GetOutline());
    if (!done)
        return;
    // The cabinet is marked modified because its outline changed; AfterEdit refreshes this view,
    // which a cut changed.
    cabinet->GetOutline().SetModified(1);
    AfterEdit();
}

bool COutlineEditView::IsCommandEnabled(int id) {
    if (!IsInitialized())
        return false;
    CCaretModel& caret = CaretModel();
    // Checked before IsNavigation, which would enable Select All in every state.
    if (id == kv_nav::kSelectAll)
        return !caret.IsMultiItem();
    if (IsNavigation(id))
        return true;
    if (id == kv_edit::kOverwrite)
        return true;
    if (IsOwnViewCommand(id))
        return true;
    if (id == kv_edit::kCopyToCabinet || id == kv_edit::kCutToCabinet)
        return m_cabinet && !Document().IsFilingCabinet() && !caret.IsMultiItem() &&
               (id == kv_edit::kCopyToCabinet || m_editor.IsEnabled(kv_edit::kDeleteItem));
    if (id == kv_edit::kInsertDate || id == kv_edit::kInsertTime)
        return m_dateTime && m_editor.IsEnabled(id);
    return m_editor.IsEnabled(id);
}

bool COutlineEditView::IsCommandChecked(int id) const {
    if (id == kv_edit::kOverwrite)
        return m_editor.Overwrite();
    return COutlineTextView::IsCommandChecked(id);
}

std::optional<QString> COutlineEditView::CommandText(int id) const {
    // Only Undo and Redo have state-dependent texts; nullopt keeps the menu's fixed text.
    if (id == kv_edit::kUndo)
        return QString::fromStdString(m_editor.UndoMenuText());
    if (id == kv_edit::kRedo)
        return QString::fromStdString(m_editor.RedoMenuText());
    return std::nullopt;
}

QString COutlineEditView::StatusText() const {
    // Before initialization or without a caret item the pane reads "Ln 1, Col 1"; otherwise the
    // caret model's values fill it, as in "Ln 3, Col 5".
    int64_t line = 1;
    int32_t col = 1;
    if (IsInitialized() && CaretModel().Caret().item != nullptr) {
        line = CaretModel().StatusLine();
        col = CaretModel().StatusColumn();
    }
    return QStringLiteral("Ln %1, Col %2").arg(line).arg(col);
}

TViewport COutlineEditView::Viewport() const {
    // The top line position, the number of visible rows and the pixel height are what Navigate
    // needs to page and scroll.
    return {Top(), VisibleRows(), viewport()->height()};
}
