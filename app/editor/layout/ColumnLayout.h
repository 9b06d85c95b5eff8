#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 60 values of an outline's column layout, in pixels at 96 dpi:
//   0 layout width, 1 checkbox column shown, 2 bullet column shown,
//   3 left margin, 4 right margin, 5 indent per level, 6 checkbox column
//   width, 7 bullet column width, 8 note marker width, 9 drawing marker width,
//   10+L checkbox x, 20+L bullet x, 30+L number column width, 40+L number x,
//   50+L text x, for the levels L = 0..9.
// Recompute derives the per-level x values from the others.
class CColumnLayout {
public:
    static constexpr int kValueCount = 60;
    static constexpr int kLevels = 10;
    enum : int {
        kWidth = 0,
        kCheckboxShown = 1,
        kBulletShown = 2,
        kLeftMargin = 3,
        kRightMargin = 4,
        kIndent = 5,
        kCheckboxWidth = 6,
        kBulletWidth = 7,
        kNoteWidth = 8,
        kDrawingWidth = 9,
        kCheckboxX = 10,
        kBulletX = 20,
        kNumberWidth = 30,
        kNumberX = 40,
        kTextX = 50,
    };

    // The initial values: width 0, both columns shown, margins 10, indent 20,
    // columns 20 wide, number columns 1 wide; then Recompute.
    CColumnLayout();

    int32_t Get(int index) const { return m_values[static_cast<size_t>(index)]; }
    void Set(int index, int32_t value) { m_values[static_cast<size_t>(index)] = value; }
    const std::array<int32_t, kValueCount>& Values() const { return m_values; }

    // For each level L: a = left margin + L * indent; bullet x = a; checkbox
    // x = a + bullet width (when shown); number x = checkbox x + checkbox
    // width (when shown); text x = number x + number width.
    void Recompute();

    static int ClampLevel(int level) { return level < 0 ? 0 : (level > 9 ? 9 : level); }
    int32_t CheckboxX(int level) const { return Get(kCheckboxX + ClampLevel(level)); }
    int32_t BulletX(int level) const { return Get(kBulletX + ClampLevel(level)); }
    int32_t NumberWidth(int level) const { return Get(kNumberWidth + ClampLevel(level)); }
    int32_t NumberX(int level) const { return Get(kNumberX + ClampLevel(level)); }
    int32_t TextX(int level) const { return Get(kTextX + ClampLevel(level)); }
    bool CheckboxShown() const { return Get(kCheckboxShown) != 0; }

    // The right edge of an item's text: the layout width less the right
    // margin and the marker columns the item needs.
    int32_t TextRight(bool hasNote, bool hasDrawing) const;
    // The width an item's text wraps to.
    int32_t WrapWidth(int level, bool hasNote, bool hasDrawing) const {
        return TextRight(hasNote, hasDrawing) - TextX(level);
    }
    // The marker cells: x of the cell's left edge (each is its column wide).
    // The drawing cell ends at width - right margin; the note cell ends
    // where the drawing cell begins, or there without a drawing.
    int32_t DrawingCellX() const { return Get(kWidth) - Get(kRightMargin) - Get(kDrawingWidth); }
    int32_t NoteCellX(bool hasDrawing) const {
        return Get(kWidth) - Get(kRightMargin) - (hasDrawing ? Get(kDrawingWidth) : 0) -
               Get(kNoteWidth);
    }
    // The narrowest layout: `tenWidth` (ten "W" in the outline font) beside
    // the deepest level's text x and both marker columns.
    int32_t RequiredWidth(int32_t tenWidth) const {
        return tenWidth + Get(kTextX + 9) + Get(kDrawingWidth) + Get(kNoteWidth);
    }

private:
    std::array<int32_t, kValueCount> m_values{};
};
