/*
 * Paints an outline read-only, one line per visible item, in the order the document's walker gives
 * them. The vertical scroll bar counts lines: its value is the number of items skipped at the top.
 * Its range is the counted item total minus one page. The total is counted on the first layout, up
 * to a cap, and kept after that. paintEvent walks from the first visible item past the skipped
 * ones, then draws until it reaches the viewport's bottom. Scrolling only asks for a repaint. The
 * preview handles no commands.
 */
#include "OutlinePreview.h"

#include "OutlineDoc.h"
#include "TextConvert.h"

#include <QPainter>
#include <QScrollBar>

namespace {
// The column layout's margin and indent per level, in pixels at 96 dpi.
constexpr int kMargin = 10;
// Each deeper level moves the box and text right by this much.
constexpr int kIndent = 20;
// Counting every visible item of a huge outline is left to the real view's
// layout index; the scroll range here stops at this many lines.
constexpr int kMaxCountedLines = 1'000'000;
} // namespace

COutlinePreview::COutlinePreview(COutlineDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_doc(doc) {
    setObjectName("outlineView");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateScrollBar();
}

// Returns false for every id, and the update call returns false for every state, so no command is
// handled here.
bool COutlinePreview::OnCommand(int) {
    return false;
}
bool COutlinePreview::OnUpdateCommand(SCommandState&) {
    return false;
}

void COutlinePreview::UpdateScrollBar() {
    // A negative count means not yet counted. Once set, it is reused on every resize.
    if (m_visibleCount < 0) {
        COutlineWalker& walker = m_doc.GetOutline().GetWalker();
        int count = 0;
        for (CTreeNode* n = walker.FirstVisible(); n != nullptr && count < kMaxCountedLines;
             n = walker.NextVisible(n))
            ++count;
        m_visibleCount = count;
    }
    // Two pixels of spacing per line. For example, a 14-pixel font gives 16-pixel lines, and a
    // 400-pixel viewport then gives a page of 25 lines.
    const int lineHeight = fontMetrics().height() + 2;
    const int page = std::max(1, viewport()->height() / lineHeight);
    // With fewer items than a page, the range is 0 to 0 and the scroll bar cannot move.
    verticalScrollBar()->setRange(0, std::max(0, m_visibleCount - page));
    verticalScrollBar()->setPageStep(page);
}

void COutlinePreview::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void COutlinePreview::scrollContentsBy(int, int) {
    viewport()->update();
}

void COutlinePreview::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height() + 2;
    COutlineWalker& walker = m_doc.GetOutline().GetWalker();
    CTreeNode* node = walker.FirstVisible();
    for (int skip = verticalScrollBar()->value(); skip > 0 && node != nullptr; --skip)
        node = walker.NextVisible(node);
    const int bottom = viewport()->height();
    painter.setPen(palette().color(QPalette::Text));
    for (int y = 0; node != nullptr && y < bottom;
         y += lineHeight, node = walker.NextVisible(node)) {
        const COutlineItem& item = node->GetItem();
        // A level-2 item's box starts at 10 + 2 × 20 = 50 pixels. Its text starts 16 pixels
        // further right, past the 10-pixel box.
        const int x = kMargin + kIndent * item.m_level;
        const QRect box(x, y + (lineHeight - 10) / 2, 10, 10);
        painter.drawRect(box);
        if (item.m_checked) {
            // The check mark is two strokes inside the box, from the left edge down to the bottom
            // and then up to the top right.
            painter.drawLine(box.topLeft() + QPoint(2, 5), box.bottomLeft() + QPoint(4, -2));
            painter.drawLine(box.bottomLeft() + QPoint(4, -2), box.topRight() + QPoint(-1, 2));
        }
        kv_gen::_String text = item.Text().GetText();
        // The raw text goes through FromCp1252. CRLF pairs then become spaces, so a multi-line
        // item still fills just one line.
        QString shown = FromCp1252(std::string(text.c_str(), text.size()));
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        painter.drawText(QRect(x + 16, y, viewport()->width() - x - 16, lineHeight),
                         Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
}
