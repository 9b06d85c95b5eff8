// A first, minimal caret model: positions, the normalised selection and
// the item ends that the editing commands need. Navigation comes later.
#include "CaretModel.h"

CCaretModel::CCaretModel(COutlineLayout& layout) : m_layout(layout) {}

void CCaretModel::SelectRange(const TEditPos& a, const TEditPos& b) {
    m_start = a;
    m_end = b;
    Normalise();
}

void CCaretModel::CollapseToCaret() {
    SelectRange(m_caret, m_caret);
    m_anchor = m_caret;
}

void CCaretModel::Normalise() {
    if (m_start == m_end)
        return;
    if (m_start.item == m_end.item) {
        const DisplayPos& s = m_start.pos;
        const DisplayPos& e = m_end.pos;
        if (e.displayLine < s.displayLine || (e.displayLine == s.displayLine && e.col < s.col))
            std::swap(m_start, m_end);
        return;
    }
    if (m_layout.Index().Compare(m_start.item, m_end.item) > 0)
        std::swap(m_start, m_end);
    m_start = ItemStart(m_start.item);
    m_end = ItemEnd(m_end.item);
}

COutlineMan::NodeList CCaretModel::SelectedItems() const {
    COutlineMan::NodeList list;
    if (IsMultiItem())
        m_layout.Outline().CollectRange(m_start.item, m_end.item, list);
    return list;
}

TEditPos CCaretModel::ItemStart(CTreeNode* item) const {
    return TEditPos{item, DisplayPos{}};
}

TEditPos CCaretModel::ItemEnd(CTreeNode* item) const {
    if (item == nullptr)
        return TEditPos{};
    m_layout.EnsureWrapped(item);
    const CTextCtrl& text = item->GetItem().Text();
    const int32_t last = text.GetLineCount() - 1;
    return TEditPos{item, text.TextToDisplay(TextPos{text.GetLineLength(last), last})};
}

void CCaretModel::OnItemRemoving(CTreeNode* item) {
    auto inside = [&](const CTreeNode* n) {
        for (; n != nullptr; n = n->GetParentLink())
            if (n == item)
                return true;
        return false;
    };
    if (!inside(m_caret.item) && !inside(m_anchor.item) && !inside(m_start.item) &&
        !inside(m_end.item))
        return;
    COutlineWalker& walker = m_layout.Outline().GetWalker();
    CTreeNode* before = walker.NearestVisibleBefore(item);
    if (before != nullptr && !inside(before)) {
        m_caret = ItemEnd(before);
    } else {
        CTreeNode* after = walker.NearestVisibleAfter(item);
        m_caret = TEditPos{after, DisplayPos{}};
    }
    CollapseToCaret();
}
