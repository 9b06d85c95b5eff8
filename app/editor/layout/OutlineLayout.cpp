/*
 * Lays out an outline for display: columns, item wrapping, number widths and hit testing.
 * COutlineLayout owns a measuring DC for the current font and holds the column layout, the
 * numbering state and a CLayoutIndex of visible items with their display-line counts. Changes to
 * the font, numbering or width pass through LayoutChanged, which recomputes the columns and marks
 * index blocks stale. IdleStep then rewraps stale entries a few at a time, while EnsureWrapped and
 * OnTextChanged rewrap single items on demand, stamping each with the current generation and wrap
 * width. OnInserted and OnRemoving keep the index in display order, and Step, HitTest and ColumnX
 * convert between positions, lines and pixels.
 */
#include "OutlineLayout.h"

#include "OutlineDC.h"
#include "OutlineMan.h"
#include "TextFit.h"

#include <algorithm>
#include <array>
#include <cstdlib>

// Applies a default QFont so that m_dc, the metrics and the columns exist before any other call.
COutlineLayout::COutlineLayout(COutlineMan& outline, CTextMeasurer& device)
    : m_outline(outline), m_device(device) {
    SetFont(QFont());
}

COutlineLayout::~COutlineLayout() = default;

void COutlineLayout::SetFont(const QFont& font) {
    // The old COutlineDC is released before m_font changes, and a new one is built on the changed
    // font; everything after this line measures with it.
    m_dc.reset();
    m_font.SetFont(font);
    m_dc = std::make_unique<COutlineDC>(m_device, m_font);
    m_font.Measure(*m_dc);
    m_metrics = TLineMetrics::From(m_font.GetMetrics());
    // Width of ten W characters, the unit that RequiredWidth passes to the columns.
    m_tenWidth = TabbedExtent(*m_dc, m_font, "WWWWWWWWWW", 10);
    m_numbering.MeasureFont(m_device, m_font);
    // A new generation makes every stored count out of date whatever its width; m_fontChanged
    // makes LayoutChanged mark every block stale even when no column moved.
    ++m_generation;
    m_fontChanged = true;
    // LayoutChanged runs on the next line even when UpdateNumberWidths changed nothing and so did
    // not call it.
    UpdateNumberWidths();
    LayoutChanged();
}

// Numbering changes reach the columns only through UpdateNumberWidths, which lays out again when a
// width changed.
void COutlineLayout::SetNumberingTable(const TNumberingTable& table) {
    m_numbering.SetTable(table);
    UpdateNumberWidths();
}

bool COutlineLayout::UpdateNumberWidths() {
    if (!m_numbering.AnyDirty())
        return false;
    // marks holds each level's widest ordinal from the outline; widths starts from the current
    // column widths so MeasureLevelWidths can tell changed levels from unchanged ones.
    std::array<int32_t, kNumberingLevels> marks{};
    std::array<int32_t, kNumberingLevels> widths{};
    for (int level = 0; level < kNumberingLevels; ++level) {
        marks[static_cast<size_t>(level)] = m_outline.GetLevelMark(level).widest;
        widths[static_cast<size_t>(level)] = m_columns.NumberWidth(level);
    }
    m_numbering.MeasureLevelWidths(m_device, m_font, marks, widths);
    // All flags are cleared after measuring because each changed width is applied below, so no
    // level is left to remeasure.
    m_numbering.ClearDirty();
    bool changed = false;
    for (int level = 0; level < kNumberingLevels; ++level) {
        // A negative width is stored as 0.
        const int32_t width = std::max(widths[static_cast<size_t>(level)], 0);
        if (m_columns.NumberWidth(level) == width)
            continue;
        m_columns.Set(CColumnLayout::kNumberWidth + level, width);
        changed = true;
    }
    if (changed)
        LayoutChanged();
    return changed;
}

// Returns empty for a level outside 0..9 or a level without a scheme, before any ordinals are
// gathered.
std::string COutlineLayout::LabelOf(CTreeNode* item) {
    const TNumberingTable& table = m_numbering.GetTable();
    const int level = item->GetItem().m_level;
    if (level < 0 || level >= kNumberingLevels ||
        table.schemes[static_cast<size_t>(level)] == kSchemeNone)
        return {};
    // The path is passed as BuildLabel's numbers with its size as the count, so the legal scheme
    // sees the whole chain of ordinals.
    const std::vector<int32_t> path = m_outline.OrdinalPath(item);
    return BuildLabel(table, level, path.data(), static_cast<int>(path.size()));
}

// Nothing is laid out again when the checkbox column already has the requested state.
void COutlineLayout::SetCheckboxesShown(bool shown) {
    if (m_columns.CheckboxShown() == shown)
        return;
    m_columns.Set(CColumnLayout::kCheckboxShown, shown ? 1 : 0);
    LayoutChanged();
}

// The level is clamped by the column layout and the width is raised to 0 or more; an unchanged
// width skips the relayout.
void COutlineLayout::SetNumberWidth(int level, int32_t width) {
    level = CColumnLayout::ClampLevel(level);
    width = std::max(width, 0);
    if (m_columns.NumberWidth(level) == width)
        return;
    m_columns.Set(CColumnLayout::kNumberWidth + level, width);
    LayoutChanged();
}

int32_t COutlineLayout::RequiredWidth() const {
    return m_columns.RequiredWidth(m_tenWidth);
}

// Returns whether the layout width moved; a negative client width counts as 0.
bool COutlineLayout::SetClientWidth(int32_t clientWidth) {
    m_clientWidth = std::max(clientWidth, 0);
    const int32_t before = LayoutWidth();
    LayoutChanged();
    return LayoutWidth() != before;
}

// Columns first (their x values feed the required width), then the width.
// When anything moved, every count may be stale: the idle pass looks at each
// again, and the next look at an item rewraps it if its wrap width changed.
void COutlineLayout::LayoutChanged() {
    // Snapshot of every column value, compared after recomputing to tell whether anything moved.
    const auto before = m_columns.Values();
    m_columns.Recompute();
    // The layout is never narrower than the columns require, nor narrower than the client area.
    m_columns.Set(CColumnLayout::kWidth, std::max(RequiredWidth(), m_clientWidth));
    if (m_columns.Values() != before || m_fontChanged)
        m_index.MarkAllStale();
    m_fontChanged = false;
}

bool COutlineLayout::HasNote(const CTreeNode* item) {
    return item->GetItem().HasNote();
}

bool COutlineLayout::HasDrawing(const CTreeNode* item) {
    return item->GetItem().HasDrawing();
}

// The wrap width depends on the item's level and on whether the item has a note or a drawing.
int32_t COutlineLayout::WrapWidthFor(const CTreeNode* item) const {
    return m_columns.WrapWidth(item->GetItem().m_level, HasNote(item), HasDrawing(item));
}

// With full set, all of the item's text is rewrapped; otherwise Rewrap works on the text control
// as it stands. Returns the line count the text control reports.
int32_t COutlineLayout::WrapItem(CTreeNode* item, int32_t width, bool full) {
    CTextCtrl& text = item->GetItem().Text();
    return full ? text.RewrapAll(*m_dc, m_font, width) : text.Rewrap(*m_dc, m_font, width);
}

// An item that is not in the index counts as one line. A count stamped with this generation and
// the item's current wrap width is returned as it is; otherwise the item is fully rewrapped and
// the result stored. At least 1 is returned even when the wrap gives 0.
int32_t COutlineLayout::EnsureWrapped(CTreeNode* item) {
    const TLayoutEntry* entry = m_index.Find(item);
    if (entry == nullptr)
        return 1;
    const int32_t width = WrapWidthFor(item);
    if (entry->generation == m_generation && entry->wrapWidth == width && !entry->counted)
        return entry->lines;
    const int32_t lines = WrapItem(item, width, true);
    m_index.SetLines(item, lines, width, m_generation);
    return std::max(lines, 1);
}

void COutlineLayout::OnTextChanged(CTreeNode* item, bool full) {
    const TLayoutEntry* entry = m_index.Find(item);
    if (entry == nullptr)
        return;
    const int32_t width = WrapWidthFor(item);
    // A count for another width or font, or one only counted, needs every
    // paragraph wrapped anew.
    const bool current =
        entry->generation == m_generation && entry->wrapWidth == width && !entry->counted;
    // The caller's full request or an out-of-date count forces RewrapAll; only a current count
    // lets Rewrap work from the existing wrap.
    const int32_t lines = WrapItem(item, width, full || !current);
    m_index.SetLines(item, lines, width, m_generation);
}

// Rewraps entries of stale blocks until maxItems of them have actually been rewrapped; entries
// that are already current are skipped without counting. With maxItems 3, the lambda returns false
// after the third rewrap and the walk stops there. Returns true while stale blocks remain.
bool COutlineLayout::IdleStep(int maxItems) {
    int wrapped = 0;
    return m_index.VisitStale([&](TLayoutEntry& entry) {
        const int32_t width = WrapWidthFor(entry.node);
        if (entry.generation == m_generation && entry.wrapWidth == width)
            return true;
        // Text still in the record is only counted, on a scratch copy: the
        // item reads its text when it is first shown or edited.
        std::string_view stored;
        if (entry.node->GetItem().PeekStoredText(stored)) {
            m_scratch.SetText(stored);
            // A count below 1 is raised to 1, as the index does itself.
            entry.lines = std::max(m_scratch.RewrapAll(*m_dc, m_font, width), 1);
            entry.counted = true;
        } else {
            entry.lines = std::max(WrapItem(entry.node, width, true), 1);
            entry.counted = false;
        }
        entry.wrapWidth = width;
        entry.generation = m_generation;
        return ++wrapped < maxItems;
    });
}

// An invisible item yields no nodes.
std::vector<CTreeNode*> COutlineLayout::VisibleSubtree(CTreeNode* item) const {
    std::vector<CTreeNode*> nodes;
    COutlineWalker& walker = m_outline.GetWalker();
    if (!walker.IsVisible(item))
        return nodes;
    nodes.push_back(item);
    // Display order inside the subtree: NextVisible until it leaves it.
    for (CTreeNode* n = walker.NextVisible(item); n != nullptr; n = walker.NextVisible(n)) {
        // Climbs from n through parent links; reaching item means n lies inside the subtree, and
        // the first node outside it ends the walk.
        const CTreeNode* p = n;
        while (p != nullptr && p != item)
            p = p->GetParentLink();
        if (p != item)
            break;
        nodes.push_back(n);
    }
    return nodes;
}

// Collects the entries first and removes them afterwards, because the walk steps with
// m_index.Next, which needs each node still indexed. The walk follows the index rather than the
// visible tree, so it finds what the index holds.
void COutlineLayout::RemoveSubtree(CTreeNode* item) {
    if (!m_index.Contains(item))
        return;
    std::vector<CTreeNode*> doomed{item};
    for (CTreeNode* n = m_index.Next(item); n != nullptr; n = m_index.Next(n)) {
        const CTreeNode* p = n->GetParentLink();
        while (p != nullptr && p != item)
            p = p->GetParentLink();
        if (p != item)
            break;
        doomed.push_back(n);
    }
    for (CTreeNode* n : doomed)
        m_index.Remove(n);
}

// The node count is reserved as an upper bound on the visible items. Assign keeps the counts of
// nodes already indexed, so a rebuild does not force rewraps.
void COutlineLayout::Rebuild() {
    std::vector<CTreeNode*> nodes;
    nodes.reserve(static_cast<size_t>(m_outline.GetTree().GetNodeCount()));
    COutlineWalker& walker = m_outline.GetWalker();
    for (CTreeNode* n = walker.FirstVisible(); n != nullptr; n = walker.NextVisible(n))
        nodes.push_back(n);
    m_index.Assign(nodes);
}

void COutlineLayout::Resync(CTreeNode* item) {
    if (item == nullptr)
        return;
    // The subtree's old entries go first, because InsertAfter skips nodes already present and they
    // would otherwise stay where they were.
    RemoveSubtree(item);
    std::vector<CTreeNode*> nodes = VisibleSubtree(item);
    if (nodes.empty())
        return;
    // A null previous item means the subtree starts the display, so it goes at the front.
    CTreeNode* prev = m_outline.GetWalker().PrevVisible(item);
    if (prev != nullptr ? !m_index.InsertAfter(prev, nodes) : !m_index.InsertAfter(nullptr, nodes))
        Rebuild(); // the index lost track of this part of the tree: start over
}

void COutlineLayout::OnInserted(CTreeNode* item) {
    Resync(item);
}

// The subtree's entries are found through parent links, so this must be called while those links
// still lead to item.
void COutlineLayout::OnRemoving(CTreeNode* item) {
    RemoveSubtree(item);
}

int64_t COutlineLayout::PosToLine(TLinePos pos) const {
    const int64_t first = m_index.FirstLineOf(pos.item);
    return first < 0 ? 0 : first + pos.line;
}

TLinePos COutlineLayout::Step(TLinePos pos, int64_t delta) {
    if (pos.item == nullptr || !m_index.Contains(pos.item))
        return LineToPos(0);
    // Far jumps land by line number using the index's cached counts, clamped to the first and last
    // line, so the items in between are not wrapped. Only the target item is wrapped, and its line
    // is clamped to the fresh count.
    if (std::llabs(delta) > 2000) {
        const int64_t target = std::clamp<int64_t>(PosToLine(pos) + delta, 0, LineCount() - 1);
        TLinePos to = LineToPos(target);
        to.line = std::min(to.line, EnsureWrapped(to.item) - 1);
        return to;
    }
    // Near steps go item by item, wrapping each so the counts are real. Example: from {A, 1}, with
    // A at 3 lines and delta 4, delta drops by 2 to reach {B, 0}, then lands on {B, 2} when B has
    // more than 2 lines.
    pos.line = std::min(pos.line, EnsureWrapped(pos.item) - 1);
    while (delta > 0) {
        const int32_t lines = EnsureWrapped(pos.item);
        if (pos.line + delta < lines) {
            pos.line += static_cast<int32_t>(delta);
            break;
        }
        CTreeNode* next = m_index.Next(pos.item);
        if (next == nullptr) {
            pos.line = lines - 1;
            break;
        }
        delta -= lines - pos.line;
        pos = {next, 0};
    }
    // Backwards from {B, 1} with delta -3: delta grows by 2 to -1 at the last line of A, {A, 2}
    // for a 3-line A, and the step ends on {A, 1}.
    while (delta < 0) {
        if (pos.line + delta >= 0) {
            pos.line += static_cast<int32_t>(delta);
            break;
        }
        CTreeNode* prev = m_index.Prev(pos.item);
        // Stepping past either end stops at the first or last line instead of failing.
        if (prev == nullptr) {
            pos.line = 0;
            break;
        }
        delta += pos.line + 1;
        pos = {prev, EnsureWrapped(prev) - 1};
    }
    pos.line = std::min(pos.line, EnsureWrapped(pos.item) - 1);
    return pos;
}

// Returns the distance in pixels, lines times lineHeight; -1 when to comes before from.
int64_t COutlineLayout::LinesBetween(TLinePos from, TLinePos to) const {
    const int64_t lines = PosToLine(to) - PosToLine(from);
    return lines < 0 ? -1 : lines * m_metrics.lineHeight;
}

TCell COutlineLayout::BulletCell(int level) const {
    return {m_columns.BulletX(level), m_columns.Get(CColumnLayout::kBulletWidth)};
}

TCell COutlineLayout::CheckboxCell(int level) const {
    return {m_columns.CheckboxX(level), m_columns.Get(CColumnLayout::kCheckboxWidth)};
}

TCell COutlineLayout::NoteCell(const CTreeNode* item) const {
    return {m_columns.NoteCellX(HasDrawing(item)), m_columns.Get(CColumnLayout::kNoteWidth)};
}

TCell COutlineLayout::DrawingCell() const {
    return {m_columns.DrawingCellX(), m_columns.Get(CColumnLayout::kDrawingWidth)};
}

namespace {

// An image of the item columns, centred in its cell and the row.
bool InImage(TCell cell, int32_t lineHeight, int32_t x, int32_t y) {
    // Example: a cell at x 40 that is 20 wide, in a 19-pixel row, puts the 16 by 15 image at x
    // 42..57 and y 2..16.
    const int32_t left = cell.x + (cell.width - TLineMetrics::kImageWidth) / 2;
    const int32_t top = (lineHeight - TLineMetrics::kImageHeight) / 2;
    return x >= left && x < left + TLineMetrics::kImageWidth && y >= top &&
           y < top + TLineMetrics::kImageHeight;
}

} // namespace

// y is measured from the top of the row that shows top; a negative y, or a top that is not in the
// index, returns the default result.
THitResult COutlineLayout::HitTest(TLinePos top, int32_t x, int32_t y) {
    THitResult hit;
    if (y < 0 || top.item == nullptr || !m_index.Contains(top.item))
        return hit;
    const int64_t row = y / m_metrics.lineHeight;
    const int64_t line = PosToLine(top) + row;
    // If Step stopped early at the last line, its line number differs from the one requested, and
    // the point lies below the outline.
    const TLinePos pos = Step(top, row);
    if (PosToLine(pos) != line)
        return hit; // below the last line
    hit.item = pos.item;
    hit.displayLine = pos.line;
    // rowY is y within its own row, the frame that InImage expects.
    const int32_t rowY = y - static_cast<int32_t>(row) * m_metrics.lineHeight;
    const int level = pos.item->GetItem().m_level;
    const bool first = pos.line == 0;
    const int32_t textX = m_columns.TextX(level);
    const int32_t right = m_columns.TextRight(HasNote(pos.item), HasDrawing(pos.item));
    // Checks run in this order: bullet, checkbox when shown, text, note, drawing. Every image hit
    // except the text counts only on an item's first display line.
    if (first && InImage(BulletCell(level), m_metrics.lineHeight, x, rowY)) {
        hit.code = kHitBullet;
    } else if (first && m_columns.CheckboxShown() &&
               InImage(CheckboxCell(level), m_metrics.lineHeight, x, rowY)) {
        hit.code = kHitCheckbox;
    } else if (x >= textX && x < right) {
        hit.code = kHitText;
        const char* bytes = nullptr;
        const int32_t length = pos.item->GetItem().Text().GetDisplayLine(pos.line, bytes);
        hit.col = FitCharsFrom(x, textX, *m_dc, m_font, bytes, length);
        // An empty line takes the average character width as its extent.
        const int32_t end =
            length > 0 ? TabbedExtent(*m_dc, m_font, bytes, length) : m_metrics.aveCharWidth;
        // A column at the line's end counts as outside the text when the point lies past the
        // line's extent.
        hit.inText = !(hit.col == length && x - textX > end);
    } else if (first && HasNote(pos.item) &&
               InImage(NoteCell(pos.item), m_metrics.lineHeight, x, rowY)) {
        hit.code = kHitNote;
    } else if (first && HasDrawing(pos.item) &&
               InImage(DrawingCell(), m_metrics.lineHeight, x, rowY)) {
        hit.code = kHitDrawing;
    } else {
        hit.code = kHitElsewhere;
    }
    return hit;
}

// The item is wrapped first so that displayLine is read from a wrap at the current width; col is
// clamped to the line's length.
int32_t COutlineLayout::ColumnX(CTreeNode* item, int32_t displayLine, int32_t col) {
    const int32_t textX = m_columns.TextX(item->GetItem().m_level);
    EnsureWrapped(item);
    const char* bytes = nullptr;
    const int32_t length = item->GetItem().Text().GetDisplayLine(displayLine, bytes);
    const int32_t count = std::clamp(col, 0, length);
    return textX + (count > 0 ? TabbedExtent(*m_dc, m_font, bytes, count) : 0);
}

// Checks index consistency first, then compares display order with a fresh walk of the visible
// items, then compares each current count against a fresh RewrapAll.
bool COutlineLayout::CheckAgainstRecount(std::string* why) {
    auto fail = [why](const std::string& text) {
        if (why != nullptr)
            *why = text;
        return false;
    };
    if (!m_index.CheckConsistency(why))
        return false;
    COutlineWalker& walker = m_outline.GetWalker();
    CTreeNode* indexed = m_index.First();
    size_t count = 0;
    for (CTreeNode* n = walker.FirstVisible(); n != nullptr; n = walker.NextVisible(n)) {
        if (indexed != n)
            return fail("display order differs at visible item " + std::to_string(count));
        const TLayoutEntry* entry = m_index.Find(n);
        if (entry->generation == m_generation && entry->wrapWidth == WrapWidthFor(n)) {
            // Counted or wrapped, the count is what the item's own text gives.
            // A current count must be what a fresh wrap gives.
            CTextCtrl& text = n->GetItem().Text();
            const int32_t fresh = std::max(text.RewrapAll(*m_dc, m_font, entry->wrapWidth), 1);
            if (fresh != entry->lines)
                return fail("stale count for visible item " + std::to_string(count));
        }
        indexed = m_index.Next(indexed);
        ++count;
    }
    // Any entries left once the visible walk ends mean the index holds extra items.
    if (indexed != nullptr)
        return fail("index holds items after the last visible one");
    return true;
}
