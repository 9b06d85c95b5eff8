/*
 * Holds an outline's column geometry as one flat array of values and derives each level's bullet,
 * checkbox, number and text x positions from the margins, indent and column widths. The
 * constructor sets the defaults and calls Recompute; after any later change to those inputs,
 * Recompute must run again before the x values are read.
 */
#include "ColumnLayout.h"

CColumnLayout::CColumnLayout() {
    Set(kWidth, 0);
    Set(kCheckboxShown, 1);
    Set(kBulletShown, 1);
    Set(kLeftMargin, 10);
    Set(kRightMargin, 10);
    Set(kIndent, 20);
    Set(kCheckboxWidth, 20);
    Set(kBulletWidth, 20);
    Set(kNoteWidth, 20);
    Set(kDrawingWidth, 20);
    for (int level = 0; level < kLevels; ++level)
        Set(kNumberWidth + level, 1);
    Recompute();
}

void CColumnLayout::Recompute() {
    for (int level = 0; level < kLevels; ++level) {
        // With the defaults at level 2: a = 10 + 2*20 = 50, bullet x 50, checkbox x 70, number x
        // 90, text x 91.
        const int32_t a = Get(kLeftMargin) + level * Get(kIndent);
        Set(kBulletX + level, a);
        Set(kCheckboxX + level, a + (Get(kBulletShown) != 0 ? Get(kBulletWidth) : 0));
        Set(kNumberX + level,
            Get(kCheckboxX + level) + (Get(kCheckboxShown) != 0 ? Get(kCheckboxWidth) : 0));
        Set(kTextX + level, Get(kNumberX + level) + Get(kNumberWidth + level));
    }
}

int32_t CColumnLayout::TextRight(bool hasNote, bool hasDrawing) const {
    return Get(kWidth) - Get(kRightMargin) - (hasDrawing ? Get(kDrawingWidth) : 0) -
           (hasNote ? Get(kNoteWidth) : 0);
}
