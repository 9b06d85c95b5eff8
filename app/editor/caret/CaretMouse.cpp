// Mouse selection rules of CCaretModel: clicks, drags, double clicks and the
// auto-scroll tick. Capture, timer and cursor stay with the view.
#include "CaretModel.h"

#include <algorithm>

CCaretModel::EMouseDown CCaretModel::MouseDown(const TEditPos& hit, bool inText, bool shift,
                                               bool ctrl) {
    m_caretHidden = true;
    m_wordMode = false;
    m_clickInSelection = false;
    // A click on selected text may start a drag: keep the selection.
    if (inText && HasSelection() && !IsMultiItem() && hit.item == m_start.item &&
        ComparePos(m_start, hit) <= 0 && ComparePos(hit, m_end) <= 0) {
        m_clickInSelection = true;
        m_click = hit;
        return EMouseDown::kInSelection;
    }
    m_caret = Clamp(hit);
    if (!shift || m_anchor.item == nullptr)
        m_anchor = m_caret;
    if (ctrl) {
        SelectRange(WordStart(m_caret), WordEnd(m_caret));
        m_wordMode = true;
    } else {
        SelectFromAnchor();
    }
    m_selecting = true;
    return EMouseDown::kSelecting;
}

void CCaretModel::ClickElsewhere(const TEditPos& pos) {
    EndMouse();
    m_caret = Clamp(pos);
    CollapseToCaret();
    m_caretHidden = false;
}

bool CCaretModel::MouseMove(const TEditPos& pos) {
    m_clickInSelection = false;
    if (!m_selecting)
        return false;
    m_wordMode = false;
    m_caret = Clamp(pos);
    SelectRange(m_anchor, m_caret);
    return true;
}

void CCaretModel::MouseUp() {
    if (m_selecting) {
        if (m_wordMode)
            SelectRange(WordStart(m_caret), WordEnd(m_caret));
        else
            SelectRange(m_anchor, m_caret);
    } else if (m_clickInSelection) {
        m_caret = Clamp(m_click);
        CollapseToCaret();
    }
    EndMouse();
    m_caretHidden = HasSelection();
}

void CCaretModel::DoubleClick(const TEditPos& hit) {
    if (m_selecting)
        return;
    m_caret = Clamp(hit);
    m_anchor = m_caret;
    SelectRange(WordStart(m_caret), WordEnd(m_caret));
    m_wordMode = true;
    m_caretHidden = true;
}

bool CCaretModel::AutoScroll(TViewport& view, int32_t x, int32_t y) {
    if (!m_selecting || m_layout.Index().ItemCount() == 0)
        return false;
    const int32_t lineHeight = std::max(m_layout.Metrics().lineHeight, 1);
    const int32_t height = view.height > 0 ? view.height : std::max(view.rows, 1) * lineHeight;
    if (y >= 0 && y < height)
        return false;
    if (view.top.item == nullptr || !m_layout.Index().Contains(view.top.item))
        view.top = m_layout.LineToPos(0);
    const bool up = y < 0;
    // Scrolling only when the outline does not fit, as the scroll bar does.
    if (m_layout.LineCount() > std::max(view.rows, 1))
        view.top = m_layout.Step(view.top, up ? -1 : 1);
    // The top line, or the last line shown at the bottom.
    m_caret = PointToPos(view, x, up ? 0 : height - 1);
    SelectRange(m_anchor, m_caret);
    return true;
}

void CCaretModel::EndMouse() {
    m_selecting = false;
    m_wordMode = false;
    m_clickInSelection = false;
}
