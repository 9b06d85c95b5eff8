// The view's state in the outline file, its first layout, and how it
// follows the outline manager's notifications.
#include "OutlineTextView.h"

#include "OutlineDoc.h"
#include "OutlineMan.h"
#include "ViewFont.h"

#include "kv_fileio/Exception.h"
#include "kv_fileio/PrivateOutlineHeader.h"

#include <algorithm>

using kv_gen::CException;
using kv_gen::CPrivateOutlineHeader;

void COutlineTextView::NotifyThunk(void* context, int code, uintptr_t argument) {
    static_cast<COutlineTextView*>(context)->OnNotify(code, argument);
}

void COutlineTextView::OnNotify(int code, uintptr_t argument) {
    if (code == kNotifyLevelMarkGrew) {
        // A level's widest number grew: its number column is measured again
        // before the next paint.
        if (argument < static_cast<uintptr_t>(kNumberingLevels))
            m_layout.Numbering().MarkDirty(static_cast<int>(argument));
        viewport()->update();
        return;
    }
    auto* item = reinterpret_cast<CTreeNode*>(argument);
    if (item == nullptr)
        return;
    switch (code) {
    case kNotifyRemoving: {
        m_pending.erase(item);
        COutlineWalker& walker = Outline().GetWalker();
        auto inSubtree = [item](const CTreeNode* n) {
            for (; n != nullptr; n = n->GetParentLink())
                if (n == item)
                    return true;
            return false;
        };
        const bool topGoes = inSubtree(m_top.item);
        CTreeNode* before = m_layout.Index().Prev(item);
        // Positions on the subtree move while the index still holds it.
        m_caretModel.OnItemRemoving(item);
        m_layout.OnRemoving(item);
        CaretChanged();
        if (topGoes)
            m_top = {before != nullptr ? before : walker.NearestVisibleAfter(item), 0};
        break;
    }
    case kNotifyTextDeleted:
    case kNotifyTextInserted:
        m_layout.OnTextChanged(item, false);
        break;
    case kNotifyNoteChanged:
    case kNotifyDrawingChanged:
        // The marker columns change the item's wrap width.
        m_layout.OnTextChanged(item, true);
        break;
    case kNotifyInserted:
        m_layout.OnInserted(item);
        break;
    case kNotifyCheckChanging:
        // Visible or not is known only after the change.
        if (!Outline().GetWalker().GetShowChecked()) {
            m_pending.insert(item);
            m_pendingTimer.start();
        }
        break;
    default:
        return;
    }
    if (m_initialized) {
        SyncScrollValue();
        viewport()->update();
    }
}

void COutlineTextView::ProcessPending() {
    for (CTreeNode* item : m_pending)
        m_layout.Resync(item);
    m_pending.clear();
    SettleAfterVisibilityChange();
    UpdateScrollBars();
}

void COutlineTextView::ItemChanged(CTreeNode* item) {
    m_layout.Resync(item);
    SettleAfterVisibilityChange();
    UpdateScrollBars();
}

void COutlineTextView::OutlineChanged() {
    m_layout.Rebuild();
    SettleAfterVisibilityChange();
    UpdateScrollBars();
}

namespace {

// A missing tag keeps the default.
template <class Get, class T> T ReadOr(Get get, T fallback) {
    try {
        return static_cast<T>(get());
    } catch (CException* e) {
        CException::Delete(e);
        return fallback;
    }
}

} // namespace

void COutlineTextView::ReadViewState() {
    kv_gen::COutlineDB* db = Outline().GetDatabase();
    if (db == nullptr)
        return;
    kv_gen::LOGFONTA logFont;
    uint32_t color = 0;
    bool haveFont = true;
    try {
        db->GetOutlineFont(logFont, color);
    } catch (CException* e) {
        CException::Delete(e);
        haveFont = false;
    }
    m_layout.SetFont(haveFont ? FontFromLogFont(logFont) : QFont());
    // Stored as a COLORREF: red in the low byte.
    m_renderer.SetTextColor(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    if (Outline().IsNew())
        return;
    const int mode = std::min(ReadOr([&] { return db->GetShowCheckedItems(); }, 0), 2);
    ApplyCheckboxMode(kCmdShowCheckboxes + mode);
    const int headings = ReadOr([&] { return db->GetShowHeadingsMode(); },
                                static_cast<int>(CPrivateOutlineHeader::kShowAllHeadings));
    m_showAll = headings > 9;
    m_headingLevel = std::min(headings, 9);
}

// The numbering table of the outline; invalid schemes are cleaned and the
// cleaned table written back.
TNumberingTable COutlineTextView::ReadNumbering() {
    TNumberingTable table;
    try {
        kv_gen::CSharedHeader::Numbering schemes = Outline().GetNumbering();
        if (!COutlineMan::ValidateNumbering(schemes))
            Outline().SetNumbering(schemes);
        std::copy(schemes.begin(), schemes.end(), table.schemes.begin());
        table.divider = Outline().GetNumberingDivider();
    } catch (CException* e) {
        CException::Delete(e); // no numbering stored: none
    }
    return table;
}

void COutlineTextView::InitialUpdate() {
    ReadViewState();
    Outline().RenumberAll();
    m_layout.SetNumberingTable(ReadNumbering());
    m_layout.SetClientWidth(viewport()->width());
    m_layout.Rebuild();
    if (m_layout.LineCount() == 0 && CreateItemInGroup() == nullptr) {
        // Not even one item could be made: nothing to show or save.
        m_doc.SetModifiedFlag(false);
    }
    int64_t caretLine = 0;
    int64_t topLine = 0;
    kv_gen::COutlineDB* db = Outline().GetDatabase();
    if (!Outline().IsNew() && db != nullptr) {
        caretLine = ReadOr([&] { return db->GetSelectedIndex(); }, int64_t{0});
        topLine = ReadOr([&] { return db->GetTopIndex(); }, int64_t{0});
    }
    m_storedCaretLine = caretLine;
    m_storedTopLine = topLine;
    ApplyStoredPositions();
    m_initialized = true;
    UpdateScrollBars();
}

// Stored lines count wrapped lines; the items above them are wrapped first,
// at the view's width, so that the numbers mean what they meant when stored.
void COutlineTextView::ApplyStoredPositions() {
    const int64_t furthest = std::max(m_storedCaretLine, m_storedTopLine);
    int64_t line = 0;
    for (CTreeNode* n = m_layout.Index().First(); n != nullptr && line <= furthest;
         n = m_layout.Index().Next(n))
        line += m_layout.EnsureWrapped(n);
    const int64_t last = std::max<int64_t>(m_layout.LineCount() - 1, 0);
    SetCaret(m_layout.LineToPos(std::clamp<int64_t>(m_storedCaretLine, 0, last)));
    m_top = m_layout.LineToPos(std::clamp<int64_t>(m_storedTopLine, 0, last));
}

void COutlineTextView::SaveViewState() {
    kv_gen::COutlineDB* db = Outline().GetDatabase();
    if (db == nullptr || !m_initialized)
        return;
    try {
        db->SetSelectedIndex(static_cast<uint32_t>(std::max<int64_t>(CaretLine(), 0)));
        db->SetTopIndex(static_cast<uint32_t>(std::max<int64_t>(TopLine(), 0)));
        db->SetShowCheckedItems(static_cast<uint8_t>(m_checkboxMode - kCmdShowCheckboxes));
        db->SetShowHeadingsMode(static_cast<uint8_t>(
            m_showAll ? CPrivateOutlineHeader::kShowAllHeadings : m_headingLevel));
    } catch (CException* e) {
        CException::Delete(e); // the view state is a convenience; the items still save
    }
}
