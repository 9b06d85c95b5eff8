#pragma once

#include "OutlineLayout.h"

#include <QColor>
#include <QPixmap>

class QPainter;

// Paints display lines of an outline layout with a QPainter: the screen, the
// printer and a drag image all draw through it. Rows are the layout's line
// height tall; x is in layout coordinates shifted left by `xOffset`.
class COutlineRenderer {
public:
    // Indexes of the item images.
    enum EImage : int {
        kUnchecked = 0,
        kChecked = 1,
        kCollapsed = 2, // has visible children, collapsed
        kExpanded = 3,  // has visible children, expanded
        kLeaf = 4,      // no visible children
        kNote = 5,
        kDrawing = 6,
        kImageCount = 7,
    };

    explicit COutlineRenderer(COutlineLayout& layout) : m_layout(layout) {}

    void SetTextColor(const QColor& color) { m_textColor = color; }
    void SetBackground(const QColor& color) { m_background = color; }
    const QColor& TextColor() const { return m_textColor; }
    const QColor& Background() const { return m_background; }

    // Paints rows from `top` down over a `width` x `height` area at the
    // painter's origin, wrapping the items it shows; the area below the last
    // line gets the background. Returns the number of display lines painted.
    int Paint(QPainter& painter, TLinePos top, int width, int height, int xOffset);
    // One display line of an item with its row's top at y.
    void PaintRow(QPainter& painter, CTreeNode* item, int32_t line, int y, int width, int xOffset);

    // The image for an index (from the program's resources).
    static const QPixmap& Image(int index);
    // Which bullet image an item shows.
    int BulletImage(CTreeNode* item) const;

private:
    void DrawImage(QPainter& painter, int index, TCell cell, int rowTop, int xOffset) const;

    COutlineLayout& m_layout;
    QColor m_textColor = Qt::black;
    QColor m_background = Qt::white;
};
