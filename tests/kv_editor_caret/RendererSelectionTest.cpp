// The renderer paints the caret model's selection: the selected bytes of a
// single-item selection, whole rows of a multi-item one, nothing (or the
// inactive colour) without the focus. Pixels are read from the top row of
// each display line, above the glyphs.
#include "CaretFixture.h"

#include "OutlineRenderer.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using kv_test::CaretFixture;

namespace {

const QColor kHighlight(10, 20, 200);
const QColor kInactive(180, 180, 180);

struct Painted {
    QImage image{400, 19 * 9, QImage::Format_RGB32};
    QColor At(int x, int row) const { return image.pixelColor(x, row * 19); }
};

Painted Paint(CaretFixture& f, const CCaretModel& model, bool focused, bool inactive = false) {
    COutlineRenderer renderer(f.Layout());
    renderer.SetHighlight(kHighlight, Qt::white);
    if (inactive)
        renderer.SetInactiveHighlight(kInactive);
    const TEditPos& start = model.SelectionStart();
    const TEditPos& end = model.SelectionEnd();
    renderer.SetSelection({start.item, start.pos, end.item, end.pos, focused});
    Painted painted;
    QPainter painter(&painted.image);
    renderer.Paint(painter, f.Layout().LineToPos(0), 400, painted.image.height(), 0);
    return painted;
}

TEST(RendererSelectionTest, SingleItemSelectionHighlightsTheSelectedBytes) {
    CaretFixture f;
    // v1 from "three" (byte 8) on its first line to byte 5 of its second.
    f.Caret().SelectRange(f.P(1, 0, 8), f.P(1, 1, 5));
    const Painted p = Paint(f, f.Caret(), true);
    const int textX = 71; // level 1, 10 pixels a byte
    EXPECT_EQ(p.At(textX + 82, 1), kHighlight);
    EXPECT_EQ(p.At(textX + 85, 1), kHighlight);
    EXPECT_EQ(p.At(textX + 275, 1), kHighlight); // to the first line's end
    EXPECT_EQ(p.At(textX + 5, 2), kHighlight);
    EXPECT_EQ(p.At(textX + 45, 2), kHighlight);
    EXPECT_EQ(p.At(textX + 55, 2), QColor(Qt::white)); // after "seven"
    EXPECT_EQ(p.At(textX + 78, 1), QColor(Qt::white)); // before "three"
    EXPECT_EQ(p.At(textX + 5, 3), QColor(Qt::white));  // third line untouched
    EXPECT_EQ(p.At(textX + 5, 0), QColor(Qt::white));  // other items untouched
}

TEST(RendererSelectionTest, MultiItemSelectionHighlightsWholeRows) {
    CaretFixture f;
    f.Caret().SelectRange(f.P(2, 0, 3), f.P(4, 0, 0));
    const Painted p = Paint(f, f.Caret(), true);
    // Rows 4..7 are v2 (two lines), v3 and the empty v4.
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        const bool selected = row >= 4 && row <= 7;
        EXPECT_EQ(p.At(2, row), selected ? kHighlight : QColor(Qt::white));
        EXPECT_EQ(p.At(398, row), selected ? kHighlight : QColor(Qt::white));
    }
}

TEST(RendererSelectionTest, WithoutTheFocusTheInactiveColourOrNothing) {
    CaretFixture f;
    f.Caret().SelectRange(f.P(0, 0, 0), f.P(0, 0, 5));
    const int x = 51 + 25;
    EXPECT_EQ(Paint(f, f.Caret(), false).At(x, 0), QColor(Qt::white));
    EXPECT_EQ(Paint(f, f.Caret(), false, true).At(x, 0), kInactive);
    EXPECT_EQ(Paint(f, f.Caret(), true, true).At(x, 0), kHighlight);
}

TEST(RendererSelectionTest, ASelectedEmptyLineShowsABlock) {
    CaretFixture f({kv_test::CaretItem(0, "ab\r\n\r\ncd")});
    f.Caret().SelectRange(f.P(0, 0, 1), f.P(0, 2, 1));
    const Painted p = Paint(f, f.Caret(), true);
    EXPECT_EQ(p.At(51 + 2, 1), kHighlight);
    EXPECT_EQ(p.At(51 + f.Layout().Metrics().aveCharWidth + 3, 1), QColor(Qt::white));
}

} // namespace
