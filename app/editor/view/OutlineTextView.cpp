// The view's core: construction, painting, sizing, scrolling and the idle
// layout pass.
#include "OutlineTextView.h"

#include "OutlineDoc.h"
#include "OutlineMan.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
// Items wrapped per idle slice: about a millisecond of work with Qt's metrics.
constexpr int kIdleSlice = 200;
} // namespace

// m_device is declared before m_layout and m_caretModel after it, so the measurer exists when the
// layout takes it and the layout exists when the caret model takes it; keep that declaration
// order.
COutlineTextView::COutlineTextView(COutlineDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc), m_layout(doc.GetOutline(), m_device),
      m_renderer(m_layout) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    // A single-shot timer with interval 0 fires on the next event-loop pass; IdleTick starts it
    // again while wrapping work remains, so each slice leaves input and paints room in between.
    m_idleTimer.setSingleShot(true);
    m_idleTimer.setInterval(0);
    connect(&m_idleTimer, &QTimer::timeout, this, &COutlineTextView::IdleTick);
    // Check-change notices are collected in m_pending and handled together in one ProcessPending
    // call after the manager has finished the change.
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(0);
    connect(&m_pendingTimer, &QTimer::timeout, this, &COutlineTextView::ProcessPending);
    // The manager calls back with this view as context; the destructor disables and clears the
    // callback so no notice reaches a destroyed view.
    Outline().SetNotify(&COutlineTextView::NotifyThunk, this);
    Outline().EnableNotify(true);
    // InitialUpdate sets m_initialized only at its end; until then paintEvent just fills the
    // background and OnCommand refuses every id.
    InitialUpdate();
}

COutlineTextView::~COutlineTextView() {
    Outline().EnableNotify(false);
    Outline().SetNotify(nullptr, nullptr);
}

COutlineMan& COutlineTextView::Outline() const {
    return m_doc.GetOutline();
}

void COutlineTextView::SetCaret(TLinePos caret) {
    m_caretModel.SetCaret({caret.item, DisplayPos{0, caret.line}});
    m_caretModel.CollapseToCaret();
    CaretChanged();
}

void COutlineTextView::ApplyClientWidth() {
    const bool keep = m_caretModel.Caret().item != nullptr;
    if (keep)
        m_caretModel.SavePositions();
    // Caret and selection are restored only when SetClientWidth reports a change, since only a
    // rewrap can move their display lines.
    if (m_layout.SetClientWidth(viewport()->width()) && keep) {
        m_caretModel.RestorePositions();
        CaretChanged();
    }
}

void COutlineTextView::MarkModified() {
    Outline().SetModified(1);
}

int COutlineTextView::VisibleRows() const {
    // A partly visible row is not counted and the result is at least 1, so paging always moves:
    // height 100 with lineHeight 16 gives 6 rows.
    return std::max(1, viewport()->height() / m_layout.Metrics().lineHeight);
}

void COutlineTextView::UpdateScrollBars() {
    if (!m_initialized)
        return;
    ApplyClientWidth();
    // A top item that left the index is replaced by the position the scroll bar still points at.
    if (m_top.item == nullptr || !m_layout.Index().Contains(m_top.item))
        m_top = m_layout.LineToPos(verticalScrollBar()->value());
    const int64_t total = m_layout.LineCount();
    const int rows = VisibleRows();
    // While set, the range and value changes below reach scrollContentsBy, which then returns
    // without overwriting m_top.
    m_syncingScroll = true;
    QScrollBar* v = verticalScrollBar();
    if (total > rows) {
        // One step per display line; the last line can come to the top.
        v->setRange(0, static_cast<int>(std::min<int64_t>(total - 1, INT32_MAX)));
        // With 50 lines and 20 rows the range is 0..49 and a page is 20 lines.
        v->setPageStep(rows);
        v->setSingleStep(1);
    } else {
        v->setRange(0, 0);
        // Everything fits, so the view is pinned to the first line.
        m_top = m_layout.LineToPos(0);
    }
    v->setValue(static_cast<int>(m_layout.PosToLine(m_top)));
    QScrollBar* h = horizontalScrollBar();
    const int layoutWidth = m_layout.LayoutWidth();
    const int client = viewport()->width();
    if (layoutWidth > client) {
        h->setRange(0, layoutWidth - client);
        h->setPageStep(client);
        const int w = m_layout.Font().CharWidth('W');
        // Client 400 pixels wide with 'W' 10 wide gives a step of 100, a quarter of the view.
        h->setSingleStep(std::max(client / 4, 2 * w));
    } else {
        h->setRange(0, 0);
    }
    m_syncingScroll = false;
    viewport()->update();
    // Unwrapped items left after this pass keep being wrapped in the background.
    StartIdle();
}

// The scroll value follows the top item when counts above it change.
void COutlineTextView::SyncScrollValue() {
    QScrollBar* v = verticalScrollBar();
    const int64_t total = m_layout.LineCount();
    m_syncingScroll = true;
    // Only widens the range; the horizontal bar and the width are left alone, which is why this is
    // cheaper than UpdateScrollBars.
    if (total > VisibleRows())
        v->setRange(0, static_cast<int>(std::min<int64_t>(total - 1, INT32_MAX)));
    v->setValue(static_cast<int>(m_layout.PosToLine(m_top)));
    m_syncingScroll = false;
}

void COutlineTextView::StartIdle() {
    if (m_layout.HasStale() && !m_idleTimer.isActive())
        m_idleTimer.start();
}

void COutlineTextView::IdleTick() {
    // Wraps at most kIdleSlice items; the scroll value is synced after each slice because lines
    // above m_top may have changed count.
    const bool more = m_layout.IdleStep(kIdleSlice);
    SyncScrollValue();
    if (more)
        m_idleTimer.start();
    else
        UpdateScrollBars();
}

void COutlineTextView::FinishIdleLayout() {
    // Slices of 1<<20 items until nothing is stale; the timer is stopped so a queued tick does no
    // extra work.
    while (m_layout.IdleStep(1 << 20)) {
    }
    m_idleTimer.stop();
    UpdateScrollBars();
}

void COutlineTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!m_initialized) {
        painter.fillRect(viewport()->rect(), m_renderer.Background());
        return;
    }
    if (m_layout.UpdateNumberWidths())
        UpdateScrollBars(); // a level's number column changed: the counts are stale
    if (m_top.item != nullptr)
        m_top.line = std::min(m_top.line, m_layout.EnsureWrapped(m_top.item) - 1);
    m_renderer.Paint(painter, m_top, viewport()->width(), viewport()->height(),
                     horizontalScrollBar()->value());
    // Wrapping what was shown may have changed the counts above the scroll bar.
    SyncScrollValue();
    StartIdle();
}

void COutlineTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void COutlineTextView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Only the first show applies the stored lines, since only then does the viewport have its
    // real width.
    if (m_shown)
        return;
    m_shown = true;
    ApplyClientWidth();
    ApplyStoredPositions();
    UpdateScrollBars();
}

// Pixel deltas are ignored; the top is rebuilt from the scroll value in display lines.
void COutlineTextView::scrollContentsBy(int, int) {
    if (m_syncingScroll)
        return;
    m_top = m_layout.LineToPos(verticalScrollBar()->value());
    viewport()->update();
}

void COutlineTextView::ScrollToLine(int64_t line) {
    const int64_t last = std::max<int64_t>(m_layout.LineCount() - 1, 0);
    m_top = m_layout.LineToPos(std::clamp<int64_t>(line, 0, last));
    SyncScrollValue();
    viewport()->update();
}

void COutlineTextView::ScrollByLines(int64_t delta) {
    // A zero maximum means all lines fit, so nothing scrolls.
    if (verticalScrollBar()->maximum() == 0)
        return;
    m_top = m_layout.Step(m_top, delta);
    SyncScrollValue();
    viewport()->update();
}

void COutlineTextView::PageDown() {
    ScrollByLines(VisibleRows());
}

void COutlineTextView::PageUp() {
    ScrollByLines(-VisibleRows());
}

void COutlineTextView::ScrollToEnd() {
    // The last page: its last line at the bottom of the view.
    CTreeNode* last = m_layout.Index().Last();
    if (last == nullptr)
        return;
    const TLinePos end{last, m_layout.EnsureWrapped(last) - 1};
    // Stepping back VisibleRows()-1 lines puts the last line on the bottom row: with 20 rows the
    // top is 19 lines above it.
    m_top = m_layout.Step(end, -(VisibleRows() - 1));
    SyncScrollValue();
    viewport()->update();
}

void COutlineTextView::wheelEvent(QWheelEvent* event) {
    const int perNotch = std::max(1, QApplication::wheelScrollLines());
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0) {
        // 120 units make one notch; a delta of 30 with 3 lines per notch adds 90, no line yet, and
        // the next 30 makes 180, one line up with 60 kept. Truncating division keeps the
        // remainder's sign for downward motion.
        m_wheelRemainder += delta.y() * perNotch;
        const int lines = m_wheelRemainder / 120;
        m_wheelRemainder -= lines * 120;
        if (lines != 0)
            ScrollByLines(-lines);
    }
    if (delta.x() != 0) {
        // Horizontal deltas are not scaled by lines per notch; each whole notch moves one
        // horizontal single step.
        m_wheelRemainderX += delta.x();
        const int steps = m_wheelRemainderX / 120;
        m_wheelRemainderX -= steps * 120;
        QScrollBar* h = horizontalScrollBar();
        if (steps != 0)
            h->setValue(h->value() - steps * h->singleStep());
    }
    event->accept();
}

void COutlineTextView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        PageDown();
        break;
    case Qt::Key_PageUp:
        PageUp();
        break;
    case Qt::Key_Down:
        ScrollByLines(1);
        break;
    case Qt::Key_Up:
        ScrollByLines(-1);
        break;
    case Qt::Key_Home:
        // Home and End without Ctrl go to the base class.
        if (!(event->modifiers() & Qt::ControlModifier))
            return QAbstractScrollArea::keyPressEvent(event);
        ScrollToLine(0);
        break;
    case Qt::Key_End:
        if (!(event->modifiers() & Qt::ControlModifier))
            return QAbstractScrollArea::keyPressEvent(event);
        ScrollToEnd();
        break;
    default:
        return QAbstractScrollArea::keyPressEvent(event);
    }
    event->accept();
}
