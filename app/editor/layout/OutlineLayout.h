#pragma once

#include "ColumnLayout.h"
#include "LayoutIndex.h"
#include "LineMetrics.h"
#include "LineNumbering.h"
#include "TextCtrl.h"
#include "TextFont.h"

#include <QFont>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class COutlineDC;
class COutlineMan;
class CTextMeasurer;

// What a point on the view hits.
enum EHitCode : int {
    kHitCheckbox = 0,
    kHitBullet = 1,
    kHitText = 2,
    kHitNote = 3,
    kHitDrawing = 4,
    kHitNothing = 5, // below the last line
    kHitElsewhere = 6,
};

struct THitResult {
    int code = kHitNothing;
    CTreeNode* item = nullptr;
    int32_t displayLine = 0; // within the item
    int32_t col = 0;         // byte column on that display line (code 2)
    bool inText = false;     // on the text, not beyond the end of its line
};

// A cell of a row: x and width.
struct TCell {
    int32_t x = 0;
    int32_t width = 0;
};

// The layout of one outline for one measuring device: the column layout,
// the line metrics of the outline font, and the layout index of the visible
// items with their wrapped display lines. No widgets: the screen and the
// printer each keep one over their own device.
//
// Items are wrapped on demand (EnsureWrapped, for what is shown) and by the
// idle pass (IdleStep, driven by the caller a slice at a time). A layout
// change (width, font, checkbox column, number widths) only makes the
// wrapped counts stale; whatever is shown next is rewrapped first.
//
// The index follows the tree through the calls below; the owner makes them
// after each change: OnInserted / OnRemoving for the manager's notifications,
// Resync for an item whose subtree moved, appeared or vanished (expand,
// collapse, indent, a check with checked items hidden), Rebuild after
// changes to the whole outline (sorting, heading levels, display modes).
class COutlineLayout {
public:
    COutlineLayout(COutlineMan& outline, CTextMeasurer& device);
    ~COutlineLayout();
    COutlineLayout(const COutlineLayout&) = delete;
    COutlineLayout& operator=(const COutlineLayout&) = delete;

    COutlineMan& Outline() const { return m_outline; }
    CTextMeasurer& Device() const { return m_device; }

    // The outline font: measures it, its line metrics and the required width.
    void SetFont(const QFont& font);
    const CTextFont& Font() const { return m_font; }
    const TLineMetrics& Metrics() const { return m_metrics; }

    const CColumnLayout& Columns() const { return m_columns; }
    void SetCheckboxesShown(bool shown);
    // The number column width of a level (0 for none).
    void SetNumberWidth(int level, int32_t width);

    // Number labels: the table, and the widths of the levels' number
    // columns, remeasured for the levels marked dirty (a new table, a new
    // font, a level whose widest ordinal grew).
    CLineNumbering& Numbering() { return m_numbering; }
    void SetNumberingTable(const TNumberingTable& table);
    // Brings the dirty levels' number columns up to date; true when a width changed.
    bool UpdateNumberWidths();
    // The label of a visible item, Windows-1252 bytes; "" for none.
    std::string LabelOf(CTreeNode* item);

    // The narrowest layout width (ten "W" beside the deepest text and both
    // markers).
    int32_t RequiredWidth() const;
    // Lays out for a view `clientWidth` wide: the layout width becomes the
    // larger of that and the required width. True when it changed.
    bool SetClientWidth(int32_t clientWidth);
    int32_t LayoutWidth() const { return m_columns.Get(CColumnLayout::kWidth); }

    // The index.
    const CLayoutIndex& Index() const { return m_index; }
    void Rebuild();
    void OnInserted(CTreeNode* item);
    void OnRemoving(CTreeNode* item);
    void Resync(CTreeNode* item);
    // Text of a shown item changed: rewraps its dirty paragraphs (all of
    // them with `full`, for a changed wrap width).
    void OnTextChanged(CTreeNode* item, bool full);

    // Wrapping.
    static bool HasNote(const CTreeNode* item);
    static bool HasDrawing(const CTreeNode* item);
    int32_t WrapWidthFor(const CTreeNode* item) const;
    // The item's display lines, wrapped for the current layout now if they
    // were not; 1 for an item not in the index.
    int32_t EnsureWrapped(CTreeNode* item);
    // Wraps at most `maxItems` stale items; true while stale items remain.
    bool IdleStep(int maxItems);
    bool HasStale() const { return m_index.HasStale(); }

    // Line mapping over the visible items.
    int64_t LineCount() const { return m_index.LineCount(); }
    TLinePos LineToPos(int64_t line) const { return m_index.ItemAtLine(line); }
    int64_t PosToLine(TLinePos pos) const;
    // The position `delta` display lines from `pos` (either way), clamped to
    // the outline; wraps the items it passes.
    TLinePos Step(TLinePos pos, int64_t delta);
    // Pixels from one position down to a later one; -1 when `to` comes first.
    int64_t LinesBetween(TLinePos from, TLinePos to) const;

    // Cells of an item's row.
    TCell BulletCell(int level) const;
    TCell CheckboxCell(int level) const;
    TCell NoteCell(const CTreeNode* item) const;
    TCell DrawingCell() const;

    // What the point (x in layout coordinates, y in pixels below the row of
    // `top`) hits; wraps the items it passes.
    THitResult HitTest(TLinePos top, int32_t x, int32_t y);
    // The x (layout coordinates) of byte `col` of an item's display line:
    // the text x of its level plus the tab-aware width of the bytes before
    // it. Wraps the item first; `col` is pulled into the line.
    int32_t ColumnX(CTreeNode* item, int32_t displayLine, int32_t col);

    // For tests: the index against a fresh walk of the visible items and a
    // fresh wrap of each current entry. The first difference in `why`.
    bool CheckAgainstRecount(std::string* why);

private:
    int32_t WrapItem(CTreeNode* item, int32_t width, bool full);
    std::vector<CTreeNode*> VisibleSubtree(CTreeNode* item) const;
    void RemoveSubtree(CTreeNode* item);
    void LayoutChanged();

    COutlineMan& m_outline;
    CTextMeasurer& m_device;
    CTextFont m_font;
    // The device with the outline font selected, for as long as the layout lives.
    std::unique_ptr<COutlineDC> m_dc;
    TLineMetrics m_metrics;
    int32_t m_tenWidth = 0;
    int32_t m_clientWidth = 0;
    CColumnLayout m_columns;
    CLayoutIndex m_index;
    CLineNumbering m_numbering;
    // Counts lines of text that still lives in a record (the idle pass).
    CTextCtrl m_scratch;
    uint32_t m_generation = 1;
    bool m_fontChanged = false;
};
