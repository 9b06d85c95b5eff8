#pragma once

#include "OutlineLayout.h"

#include <QColor>
#include <QPixmap>

class QPainter;

// The selection to paint: start and end as the caret model keeps them (start
// never after end; both in one item, or whole items from the start item to
// the end item). No selection when the items are null or the ends equal.
struct TRenderSelection {
    CTreeNode* startItem = nullptr;
    DisplayPos start;
    CTreeNode* endItem = nullptr;
    DisplayPos end;
    // The view has the focus (or a find dialog of it is open): the selection
    // shows in the highlight colours; otherwise in the inactive colour, when
    // one is set, else not at all.
    bool focused = false;
};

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
    // Selected text: `text` on `background`.
    void SetHighlight(const QColor& background, const QColor& text) {
        m_highlight = background;
        m_highlightText = text;
    }
    // The selection's background while the view lacks the focus; an invalid
    // colour (the default) paints no selection then.
    void SetInactiveHighlight(const QColor& background) { m_inactiveHighlight = background; }
    void SetSelection(const TRenderSelection& selection) { m_selection = selection; }
    const TRenderSelection& Selection() const { return m_selection; }
    void ClearSelection() { m_selection = {}; }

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

    // The selected part of an item's display line of `length` bytes: the
    // whole row (a multi-item selection), or bytes [from, to); `empty` marks
    // a selected empty line, shown as a block one average character wide.
    struct TRowSelection {
        bool whole = false;
        bool bytes = false;
        bool empty = false;
        int32_t from = 0;
        int32_t to = 0;
    };
    TRowSelection SelectedPart(CTreeNode* item, int32_t line, int32_t length) const;

private:
    void DrawImage(QPainter& painter, int index, TCell cell, int rowTop, int xOffset) const;

    COutlineLayout& m_layout;
    QColor m_textColor = Qt::black;
    QColor m_background = Qt::white;
    QColor m_highlight{0, 120, 215};
    QColor m_highlightText = Qt::white;
    QColor m_inactiveHighlight;
    TRenderSelection m_selection;
};
