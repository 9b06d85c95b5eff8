/*
 * Keeps the caret, the anchor and a selection as item-plus-display-position pairs over an outline
 * layout. Each query first makes the layout wrap the item, then converts between display and
 * paragraph positions through the item's CTextCtrl. Order across items comes from the layout
 * index, and Normalise widens a selection that spans items to whole items. Saved positions are
 * kept as paragraph positions so they survive rewrapping. OnItemRemoving moves live and saved
 * positions off a subtree before it goes.
 */
#include "CaretModel.h"

#include <algorithm>

CCaretModel::CCaretModel(COutlineLayout& layout) : m_layout(layout) {}

int32_t CCaretModel::LineCountOf(CTreeNode* item) const {
    // An item whose wrap reports no display lines still counts as one, so the last line index is
    // never negative.
    return std::max(m_layout.EnsureWrapped(item), 1);
}

int32_t CCaretModel::LineLength(CTreeNode* item, int32_t displayLine) const {
    m_layout.EnsureWrapped(item);
    const char* bytes = nullptr;
    return item->GetItem().Text().GetDisplayLine(displayLine, bytes);
}

TEditPos CCaretModel::ItemStart(CTreeNode* item) const {
    return {item, {0, 0}};
}

TEditPos CCaretModel::ItemEnd(CTreeNode* item) const {
    if (item == nullptr)
        return {};
    const int32_t last = LineCountOf(item) - 1;
    // The end sits after the last byte of the last display line, which Clamp also accepts.
    return {item, {LineLength(item, last), last}};
}

TEditPos CCaretModel::Clamp(TEditPos pos) const {
    if (pos.item == nullptr)
        return pos;
    pos.pos.displayLine = std::clamp(pos.pos.displayLine, 0, LineCountOf(pos.item) - 1);
    pos.pos.col = std::clamp(pos.pos.col, 0, LineLength(pos.item, pos.pos.displayLine));
    return pos;
}

int64_t CCaretModel::LineOf(const TEditPos& pos) const {
    const int64_t first = m_layout.Index().FirstLineOf(pos.item);
    return first < 0 ? 0 : first + pos.pos.displayLine;
}

int CCaretModel::ComparePos(const TEditPos& a, const TEditPos& b) const {
    if (a.item != b.item)
        return m_layout.Index().Compare(a.item, b.item);
    if (a.pos.displayLine != b.pos.displayLine)
        return a.pos.displayLine < b.pos.displayLine ? -1 : 1;
    if (a.pos.col != b.pos.col)
        return a.pos.col < b.pos.col ? -1 : 1;
    return 0;
}

void CCaretModel::SelectRange(const TEditPos& a, const TEditPos& b) {
    m_start = a;
    m_end = b;
    Normalise();
}

void CCaretModel::CollapseToCaret() {
    m_start = m_caret;
    m_end = m_caret;
    m_anchor = m_caret;
}

// Order comes from the layout index (one comparison, no walk), and a
// selection over several items always covers them whole.
void CCaretModel::Normalise() {
    if (m_start == m_end)
        return;
    // Example: a backward selection from item B column 4 to item A column 2 is swapped to A..B,
    // then widened to A's start through B's end.
    if (ComparePos(m_end, m_start) < 0)
        std::swap(m_start, m_end);
    if (m_start.item != m_end.item) {
        m_start = ItemStart(m_start.item);
        m_end = ItemEnd(m_end.item);
    }
}

COutlineMan::NodeList CCaretModel::SelectedItems() const {
    COutlineMan::NodeList items;
    // Only a selection across items lists items; a one-item selection yields an empty list.
    if (!IsMultiItem() || m_start.item == nullptr || m_end.item == nullptr)
        return items;
    const COutlineWalker& walker = m_layout.Outline().GetWalker();
    for (CTreeNode* n = m_start.item; n != nullptr; n = walker.NextPreorder(n)) {
        items.push_back(n);
        if (n == m_end.item)
            return items;
    }
    // The end was not met after the start: the tree changed under the
    // selection. Report no items rather than everything after the start.
    items.clear();
    return items;
}

bool CCaretModel::SelectAll() {
    // With a multi-item selection or no caret item, nothing changes and false is returned.
    if (IsMultiItem() || m_caret.item == nullptr)
        return false;
    m_anchor = m_caret;
    m_start = ItemStart(m_caret.item);
    m_end = ItemEnd(m_caret.item);
    m_caretHidden = true;
    return true;
}

TextPos CCaretModel::ToTextPos(const TEditPos& pos) const {
    if (pos.item == nullptr)
        return {};
    m_layout.EnsureWrapped(pos.item);
    return pos.item->GetItem().Text().DisplayToText(pos.pos);
}

TEditPos CCaretModel::ToEditPos(CTreeNode* item, TextPos text) const {
    if (item == nullptr)
        return {};
    m_layout.EnsureWrapped(item);
    const CTextCtrl& ctrl = item->GetItem().Text();
    text.line = std::clamp(text.line, 0, std::max(ctrl.GetLineCount() - 1, 0));
    // Line and column are clamped into the text before TextToDisplay converts them, and Clamp then
    // bounds the display result.
    text.col = ctrl.GetLineCount() > 0 ? std::clamp(text.col, 0, ctrl.GetLineLength(text.line)) : 0;
    return Clamp({item, ctrl.TextToDisplay(text)});
}

std::string CCaretModel::SelectedText() const {
    if (!HasSelection() || IsMultiItem() || m_start.item == nullptr)
        return {};
    const kv_gen::_String text =
        m_layout.Outline().GetTextRange(m_start.item, ToTextPos(m_start), ToTextPos(m_end));
    // Only the start item's text is read, which is why multi-item selections return empty above.
    return std::string(static_cast<const char*>(text));
}

int64_t CCaretModel::StatusLine() const {
    if (m_caret.item == nullptr || !m_layout.Index().Contains(m_caret.item))
        return 1;
    return LineOf(m_caret) + 1;
}

void CCaretModel::SavePositions() {
    // Display positions change on rewrap but paragraph positions do not, so each position is saved
    // in text form with its item.
    auto save = [this](const TEditPos& pos) { return TSaved{pos.item, ToTextPos(pos)}; };
    m_savedCaret = save(m_caret);
    m_savedAnchor = save(m_anchor);
    m_savedSelection = HasSelection();
    if (m_savedSelection) {
        m_savedStart = save(m_start);
        m_savedEnd = save(m_end);
    }
}

void CCaretModel::RestorePositions() {
    m_caret = ToEditPos(m_savedCaret.item, m_savedCaret.text);
    m_anchor = ToEditPos(m_savedAnchor.item, m_savedAnchor.text);
    if (m_savedSelection) {
        // SelectRange normalises again, so a restored multi-item selection again covers whole
        // items.
        SelectRange(ToEditPos(m_savedStart.item, m_savedStart.text),
                    ToEditPos(m_savedEnd.item, m_savedEnd.text));
    } else {
        m_start = m_caret;
        m_end = m_caret;
    }
}

bool CCaretModel::InSubtree(const CTreeNode* node, const CTreeNode* root) const {
    for (const CTreeNode* n = node; n != nullptr; n = n->GetParentLink())
        if (n == root)
            return true;
    return false;
}

void CCaretModel::OnItemRemoving(CTreeNode* item) {
    if (item == nullptr)
        return;
    const CLayoutIndex& index = m_layout.Index();
    bool affected = false;
    // A live position is affected when its item is the removed item or any of its descendants.
    for (const TEditPos* pos : {&m_caret, &m_anchor, &m_start, &m_end})
        affected = affected || InSubtree(pos->item, item);
    // Kept positions must not outlive their item either: they follow the
    // caret (set below).
    bool savedAffected = false;
    for (const TSaved* saved : {&m_savedCaret, &m_savedAnchor, &m_savedStart, &m_savedEnd})
        savedAffected = savedAffected || InSubtree(saved->item, item);
    // A multi-item selection that spans the item loses part of what it covers.
    if (!affected && IsMultiItem() && index.Contains(item))
        affected = index.Compare(m_start.item, item) < 0 && index.Compare(item, m_end.item) < 0;
    if (!affected && !savedAffected)
        return;
    // Null when nothing else is shown: the owner supplies an item.
    if (InSubtree(m_caret.item, item))
        m_caret = OffSubtree(item);
    if (affected)
        CollapseToCaret();
    if (savedAffected) {
        // Saved positions are reset to the caret's new place and the saved selection is dropped
        // rather than partly rebuilt.
        m_savedCaret = {m_caret.item, ToTextPos(m_caret)};
        m_savedAnchor = m_savedCaret;
        m_savedStart = m_savedEnd = {};
        m_savedSelection = false;
    }
}

TEditPos CCaretModel::OffSubtree(CTreeNode* item) const {
    if (item == nullptr)
        return {};
    const CLayoutIndex& index = m_layout.Index();
    const COutlineWalker& walker = m_layout.Outline().GetWalker();
    // The item shown just before is preferred; an item the index no longer holds asks the walker
    // for its nearest visible neighbour.
    CTreeNode* before = index.Contains(item) ? index.Prev(item) : walker.NearestVisibleBefore(item);
    if (before != nullptr && !InSubtree(before, item))
        return ItemEnd(before);
    // The first shown item past the subtree (the index skips it in display
    // order; an item no longer shown asks the tree).
    CTreeNode* after = index.Contains(item) ? index.Next(item) : walker.NearestVisibleAfter(item);
    // Example: removing A, which has a visible child A1 and a next sibling B, first finds A1,
    // skips it, and stops at B.
    while (after != nullptr && InSubtree(after, item))
        after = index.Next(after);
    return after != nullptr ? ItemStart(after) : TEditPos{};
}

TEditPos CCaretModel::PointToPos(const TViewport& view, int32_t x, int32_t y) {
    const CLayoutIndex& index = m_layout.Index();
    if (index.ItemCount() == 0)
        return {};
    const TLinePos top = view.top.item != nullptr && index.Contains(view.top.item)
                             ? view.top
                             : m_layout.LineToPos(0);
    const int32_t lineHeight = std::max(m_layout.Metrics().lineHeight, 1);
    // The rows shown: a partly shown row at the bottom counts.
    const int32_t height = view.height > 0 ? view.height : std::max(view.rows, 1) * lineHeight;
    // Example: height 50 with line height 16 gives lastRow 49 / 16 = 3, so the partly shown fourth
    // row is reachable, and y 70 clamps to row 3.
    const int32_t lastRow = std::max((height - 1) / lineHeight, 0);
    const int32_t row = std::clamp(y < 0 ? 0 : y / lineHeight, 0, lastRow);
    // Step stops at the outline's last line: below it, that line.
    const TLinePos line = m_layout.Step(top, row);
    // Step can stop short at the outline's last line, so the row actually reached is measured
    // again from top rather than taken from row.
    const int64_t shownRow = m_layout.PosToLine(line) - m_layout.PosToLine(top);
    const THitResult hit =
        m_layout.HitTest(top, x, static_cast<int32_t>(shownRow) * lineHeight + lineHeight / 2);
    TEditPos pos{line.item, {0, line.line}};
    // The hit column is used only when it lies on exactly the stepped line. Otherwise a click at
    // or right of the text start goes to the line's end, and one left of it goes to column 0.
    if (hit.code == kHitText && hit.item == line.item && hit.displayLine == line.line)
        pos.pos.col = hit.col;
    else if (x >= m_layout.Columns().TextX(line.item->GetItem().m_level))
        pos.pos.col = LineLength(line.item, line.line);
    return Clamp(pos);
}
