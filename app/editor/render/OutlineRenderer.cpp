/*
 * Paints rows of an outline from a COutlineLayout. Paint walks items through the layout index from
 * a top position, wrapping each with EnsureWrapped, and PaintRow draws one display line. An item's
 * first display line also gets the checkbox when its column is shown, the bullet, the number label
 * and any note or drawing marker; continuation lines carry only text. A selection spanning items
 * highlights whole rows. One within an item highlights byte ranges whose x positions come from
 * ColumnX, so they line up with the layout's own measuring. Marker images load once and are shared
 * by every renderer.
 */
#include "OutlineRenderer.h"

#include "OutlineMan.h"

#include "kv_fileio/CodePage.h"

#include <QPainter>
#include <QRegion>
#include <QTextOption>
#include <algorithm>
#include <array>

namespace {

// A null pointer or a non-positive length yields an empty string; otherwise the bytes are read as
// Windows-1252.
QString ToQString(const char* bytes, int32_t length) {
    if (bytes == nullptr || length <= 0)
        return {};
    return QString::fromStdU16String(
        kv_gen::Cp1252ToUtf16(std::string_view(bytes, static_cast<size_t>(length))));
}

} // namespace

const QPixmap& COutlineRenderer::Image(int index) {
    // Loaded once, on the first call, from the library's Qt resources; the array position is the
    // image index.
    static const std::array<QPixmap, kImageCount> images = [] {
        // A static library's resources are registered by hand.
        Q_INIT_RESOURCE(outline_images);
        return std::array<QPixmap, kImageCount>{
            QPixmap(":/outline/checkbox-off.xpm"),     QPixmap(":/outline/checkbox-on.xpm"),
            QPixmap(":/outline/bullet-collapsed.xpm"), QPixmap(":/outline/bullet-expanded.xpm"),
            QPixmap(":/outline/bullet-leaf.xpm"),      QPixmap(":/outline/note-marker.xpm"),
            QPixmap(":/outline/drawing-marker.xpm")};
    }();
    // An out-of-range index falls back to the leaf bullet instead of reading past the array.
    return images[static_cast<size_t>(index < 0 || index >= kImageCount ? kLeaf : index)];
}

int COutlineRenderer::BulletImage(CTreeNode* item) const {
    // An item without visible children gets the leaf bullet whatever its expanded flag; otherwise
    // the flag picks the expanded or collapsed image.
    if (!m_layout.Outline().GetWalker().HasVisibleChildren(item))
        return kLeaf;
    return item->GetItem().m_expanded ? kExpanded : kCollapsed;
}

void COutlineRenderer::DrawImage(QPainter& painter, int index, TCell cell, int rowTop,
                                 int xOffset) const {
    const QPixmap& image = Image(index);
    const int lineHeight = m_layout.Metrics().lineHeight;
    // Centres the image in its cell and row. For example, a 24-pixel cell and a 16-pixel image
    // give x = cell.x - xOffset + 4.
    const int x = cell.x - xOffset + (cell.width - TLineMetrics::kImageWidth) / 2;
    const int y = rowTop + (lineHeight - TLineMetrics::kImageHeight) / 2;
    painter.save();
    // Clipped to the cell so an image larger than the cell or row cannot spill into a neighbouring
    // column; save and restore keep the clip local to this image.
    painter.setClipRect(cell.x - xOffset, rowTop, cell.width, lineHeight, Qt::IntersectClip);
    painter.drawPixmap(x, y, image);
    painter.restore();
}

COutlineRenderer::TRowSelection COutlineRenderer::SelectedPart(CTreeNode* item, int32_t line,
                                                               int32_t length) const {
    TRowSelection part;
    const TRenderSelection& sel = m_selection;
    // Without both selection ends, nothing is highlighted.
    if (sel.startItem == nullptr || sel.endItem == nullptr)
        return part;
    // An unfocused view highlights only when an inactive highlight colour has been set.
    if (!sel.focused && !m_inactiveHighlight.isValid())
        return part;
    // A selection across items marks every row of each item from the start item to the end item,
    // in the index's order, with no byte ranges.
    if (sel.startItem != sel.endItem) {
        const CLayoutIndex& index = m_layout.Index();
        part.whole =
            index.Compare(sel.startItem, item) <= 0 && index.Compare(item, sel.endItem) <= 0;
        return part;
    }
    // Within one item, only display lines from the start's line to the end's line are selected.
    if (item != sel.startItem || line < sel.start.displayLine || line > sel.end.displayLine)
        return part;
    // Start and end columns apply only on their own lines and are clamped to the line length. For
    // example, start col 3 and end col 10 on a single 6-byte line give from 3 and to 6.
    part.from = line == sel.start.displayLine ? std::clamp(sel.start.col, 0, length) : 0;
    part.to = line == sel.end.displayLine ? std::clamp(sel.end.col, 0, length) : length;
    part.bytes = part.from < part.to;
    // An empty line the selection runs through.
    part.empty = length == 0 && line < sel.end.displayLine;
    return part;
}

void COutlineRenderer::PaintRow(QPainter& painter, CTreeNode* item, int32_t line, int y, int width,
                                int xOffset) {
    const TLineMetrics& metrics = m_layout.Metrics();
    const CColumnLayout& columns = m_layout.Columns();
    const COutlineItem& it = item->GetItem();
    const int level = it.m_level;
    const char* bytes = nullptr;
    const int32_t length = it.Text().GetDisplayLine(line, bytes);
    const TRowSelection part = SelectedPart(item, line, length);
    const QColor& highlight = m_selection.focused ? m_highlight : m_inactiveHighlight;
    const QColor& textColor = part.whole ? m_highlightText : m_textColor;
    // The whole row is cleared first, in the highlight colour when the row is wholly selected, so
    // nothing from an earlier paint remains.
    painter.fillRect(0, y, width, metrics.lineHeight, part.whole ? highlight : m_background);
    const int textTop = y + metrics.TextOffset();
    painter.setPen(textColor);
    if (line == 0) {
        if (columns.CheckboxShown())
            DrawImage(painter, it.m_checked ? kChecked : kUnchecked, m_layout.CheckboxCell(level),
                      y, xOffset);
        DrawImage(painter, BulletImage(item), m_layout.BulletCell(level), y, xOffset);
        // An empty label, meaning this item has no number, draws nothing.
        const std::string label = m_layout.LabelOf(item);
        if (!label.empty())
            painter.drawText(QRect(columns.NumberX(level) - xOffset, textTop,
                                   columns.NumberWidth(level), metrics.textHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             ToQString(label.data(), static_cast<int32_t>(label.size())));
        if (COutlineLayout::HasNote(item))
            DrawImage(painter, kNote, m_layout.NoteCell(item), y, xOffset);
        if (COutlineLayout::HasDrawing(item))
            DrawImage(painter, kDrawing, m_layout.DrawingCell(), y, xOffset);
    }
    const int x = columns.TextX(level) - xOffset;
    if (part.empty) {
        // An empty line inside the selection shows a block one average character wide, at least
        // one pixel, so the highlight stays continuous.
        painter.fillRect(x, y, std::max(metrics.aveCharWidth, 1), metrics.lineHeight, highlight);
        return;
    }
    if (length <= 0)
        return;
    // Tab stops every tab width, measured from the text's left edge.
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(m_layout.Font().GetTabWidth());
    const int right =
        columns.TextRight(COutlineLayout::HasNote(item), COutlineLayout::HasDrawing(item)) -
        xOffset;
    // The box runs to the text's right edge, which moves left when note or drawing markers take
    // room, plus four average character widths; the width is at least one pixel.
    const QRectF textRect(x, textTop, std::max(right - x, 1) + metrics.aveCharWidth * 4,
                          metrics.textHeight);
    const QString text = ToQString(bytes, length);
    // Unselected text is drawn once, in the pen colour set above.
    if (!part.bytes) {
        painter.drawText(textRect, text, option);
        return;
    }
    // The selected bytes: measured as the layout measures (so the highlight
    // meets the caret and the hit test), then the text again over them in
    // the highlight's text colour.
    const int from = m_layout.ColumnX(item, line, part.from) - xOffset;
    const int to = m_layout.ColumnX(item, line, part.to) - xOffset;
    // At least one pixel wide, so a range whose ends measure to the same x still shows.
    const QRect selected(from, y, std::max(to - from, 1), metrics.lineHeight);
    painter.fillRect(selected, highlight);
    painter.save();
    painter.setClipRect(selected, Qt::IntersectClip);
    painter.setPen(m_highlightText);
    painter.drawText(textRect, text, option);
    painter.restore();
    // The rest in the ordinary colour, outside the highlight.
    painter.save();
    // The second pass covers the row minus the selected rectangle, so it never draws the ordinary
    // colour over the highlighted glyphs.
    const QRegion outside = QRegion(0, y, width, metrics.lineHeight).subtracted(QRegion(selected));
    painter.setClipRegion(outside, Qt::IntersectClip);
    painter.drawText(textRect, text, option);
    painter.restore();
}

int COutlineRenderer::Paint(QPainter& painter, TLinePos top, int width, int height, int xOffset) {
    painter.setFont(m_layout.Font().GetFont());
    const int lineHeight = m_layout.Metrics().lineHeight;
    int y = 0;
    // The count of rows drawn, which Paint returns.
    int painted = 0;
    CTreeNode* item = top.item;
    int32_t line = top.line;
    const CLayoutIndex& index = m_layout.Index();
    while (item != nullptr && y < height) {
        // Wraps the item now if its count is stale, so the loop below uses a current number of
        // display lines.
        const int32_t lines = m_layout.EnsureWrapped(item);
        for (; line < lines && y < height; ++line, y += lineHeight, ++painted)
            PaintRow(painter, item, line, y, width, xOffset);
        item = index.Next(item);
        line = 0;
    }
    // Blanks the area below the last painted row.
    if (y < height)
        painter.fillRect(0, y, width, height - y, m_background);
    return painted;
}
