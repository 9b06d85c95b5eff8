// The view's commands: checkbox modes, heading levels, the outline font and
// sorting.
#include "OutlineTextView.h"

#include "LineNumbersCommand.h"
#include "OutlineDoc.h"
#include "OutlineMan.h"
#include "ViewFont.h"

#include "kv_fileio/Exception.h"

#include <QFontDialog>

using kv_gen::CException;

bool COutlineTextView::OnCommand(int id) {
    // Before initialization every id reports false, leaving it to other handlers.
    if (!m_initialized)
        return false;
    switch (id) {
    case kCmdShowCheckboxes:
    case kCmdHideCheckboxes:
    case kCmdHideCheckedItems:
        SetCheckboxMode(id);
        return true;
    case kCmdFont:
        ChooseFont();
        return true;
    case kCmdLineNumbers:
        // Number widths and scroll bars are redone only when the command reports a change.
        if (RunLineNumbersCommand(Outline(), m_layout.Numbering())) {
            m_layout.UpdateNumberWidths();
            UpdateScrollBars();
        }
        return true;
    case kCmdSortAllAscending:
    case kCmdSortAllDescending:
    case kCmdSortCurrentAscending:
    case kCmdSortCurrentDescending:
        // Ids 32989 and 32990 sort under the caret's item, the others the whole outline; e.g.
        // kCmdSortAllDescending (32988) gives current false, ascending false.
        Sort(id >= kCmdSortCurrentAscending,
             id == kCmdSortAllAscending || id == kCmdSortCurrentAscending);
        return true;
    default:
        break;
    }
    if (id >= kCmdShowHeading1 && id <= kCmdShowAll) {
        // Show Heading 1 passes level 0 and Show All passes 9, which IsCommandChecked maps back
        // with kCmdShowHeading1 + m_headingLevel.
        ShowHeadings(id - kCmdShowHeading1);
        return true;
    }
    return false;
}

bool COutlineTextView::IsCommandChecked(int id) const {
    if (id >= kCmdShowCheckboxes && id <= kCmdHideCheckedItems)
        return id == m_checkboxMode;
    // No heading entry is checked while m_showAll is set, as after SetShowAll.
    if (id >= kCmdShowHeading1 && id <= kCmdShowAll)
        return !m_showAll && id == kCmdShowHeading1 + m_headingLevel;
    return false;
}

// Checkbox column and show-checked flag of a mode; no relayout.
void COutlineTextView::ApplyCheckboxMode(int mode) {
    m_checkboxMode = mode;
    m_layout.SetCheckboxesShown(mode != kCmdHideCheckboxes);
    // Checked items are hidden only in the hide-checked-items mode; the other two modes show them.
    Outline().SetShowChecked(mode == kCmdHideCheckedItems ? 0 : 1);
}

void COutlineTextView::SetCheckboxMode(int command) {
    ApplyCheckboxMode(command);
    // Numbers are recomputed before the rebuild so the new layout reads them for the changed set
    // of visible items.
    Outline().RenumberAll();
    m_layout.Rebuild();
    SettleAfterVisibilityChange();
    UpdateScrollBars();
    MarkModified();
}

void COutlineTextView::ShowHeadings(int level) {
    Outline().ShowHeadings(level);
    m_headingLevel = level;
    m_showAll = false;
    m_layout.Rebuild();
    SettleAfterVisibilityChange();
    UpdateScrollBars();
    MarkModified();
}

CTreeNode* COutlineTextView::CreateItemInGroup() {
    CUndoOutlineMan* undo = Outline().GetUndo();
    // Without an undo manager no item is made and nullptr is returned.
    if (undo == nullptr)
        return nullptr;
    // A made item is an edit like any other: one "Create node" step to undo.
    undo->BeginGroup(kOpCreateNode, false);
    CTreeNode* item = Outline().CreateItem(nullptr);
    undo->EndGroup();
    if (item == nullptr)
        return nullptr;
    Outline().UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    // The new item is added to the index before MarkModified.
    m_layout.Resync(item);
    MarkModified();
    return item;
}

void COutlineTextView::SettleAfterVisibilityChange() {
    COutlineWalker& walker = Outline().GetWalker();
    const CLayoutIndex& index = m_layout.Index();
    if (index.ItemCount() == 0)
        CreateItemInGroup();
    CCaretModel& caret = m_caretModel;
    CTreeNode* caretItem = caret.Caret().item;
    // A caret whose item left moves to the end of the nearest visible item before it, or else to
    // the start of the first item.
    if (caretItem == nullptr || !index.Contains(caretItem)) {
        // The end of the nearest visible item before the caret's.
        CTreeNode* to = caretItem != nullptr ? walker.NearestVisibleBefore(caretItem) : nullptr;
        if (to != nullptr && index.Contains(to))
            caret.SetCaret(caret.ItemEnd(to));
        else if (index.First() != nullptr)
            caret.SetCaret(caret.ItemStart(index.First()));
        caret.CollapseToCaret();
        CaretChanged();
    }
    // A selection end or the anchor on an item that left: the selection goes.
    auto shown = [&](const TEditPos& p) { return p.item != nullptr && index.Contains(p.item); };
    // Collapsing puts the anchor on the caret, which is shown by now.
    if (!shown(caret.Anchor()) || !shown(caret.SelectionStart()) || !shown(caret.SelectionEnd())) {
        caret.CollapseToCaret();
        CaretChanged();
    }
    if (m_top.item == nullptr || !index.Contains(m_top.item)) {
        CTreeNode* to = m_top.item != nullptr ? walker.NearestVisibleBefore(m_top.item) : nullptr;
        m_top = {to != nullptr && index.Contains(to) ? to : index.First(), 0};
    }
}

void COutlineTextView::Sort(bool current, bool ascending) {
    CTreeNode* item = current ? Caret().item : nullptr;
    // A sort of the current item needs a caret item; without one nothing happens.
    if (current && item == nullptr)
        return;
    Outline().Sort(item, ascending, true);
    // A sort records nothing to undo; older steps would replay their
    // positions against the sorted order, so the history ends here.
    if (CUndoOutlineMan* undo = Outline().GetUndo())
        undo->Clear();
    m_layout.Rebuild();
    SettleAfterVisibilityChange();
    UpdateScrollBars();
    MarkModified();
}

void COutlineTextView::SetOutlineFont(const QFont& font, QRgb color) {
    const bool fontChanged = font != OutlineFont();
    const QColor newColor = QColor::fromRgb(color);
    // An unchanged font and colour return before anything is written or marked modified.
    if (!fontChanged && newColor == m_renderer.TextColor())
        return;
    // A failed store is dropped; the view still takes the new font and colour. Red 0x12, green
    // 0x34, blue 0x56 are packed as 0x563412.
    if (kv_gen::COutlineDB* db = Outline().GetDatabase()) {
        try {
            // A COLORREF: red in the low byte.
            db->SetOutlineFont(LogFontFromFont(font),
                               static_cast<uint32_t>(newColor.red()) |
                                   static_cast<uint32_t>(newColor.green()) << 8 |
                                   static_cast<uint32_t>(newColor.blue()) << 16);
        } catch (CException* e) {
            CException::Delete(e);
        }
    }
    m_renderer.SetTextColor(newColor);
    MarkModified();
    // Only a font change rewraps; a colour change just repaints.
    if (fontChanged) {
        // Positions are kept as text positions across the rewrap.
        const bool keep = m_caretModel.Caret().item != nullptr;
        if (keep)
            m_caretModel.SavePositions();
        m_layout.SetFont(font);
        if (keep) {
            m_caretModel.RestorePositions();
            CaretChanged();
        }
        UpdateScrollBars();
    } else {
        viewport()->update();
    }
}

void COutlineTextView::ChooseFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, OutlineFont(), this);
    // A cancelled dialog changes nothing; the current text colour is kept.
    if (ok)
        SetOutlineFont(font, m_renderer.TextColor().rgb());
}
