// Mouse selection over the small caret fixture (CaretFixture.h): clicks with
// and without Shift and Ctrl, drags, a click inside the selection, double
// clicks and the auto-scroll tick.
#include "CaretFixture.h"

#include <gtest/gtest.h>

using kv_test::CaretFixture;
using EMouseDown = CCaretModel::EMouseDown;

namespace {

TEST(CaretMouseTest, ClickAndDragSelectFromTheAnchor) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    EXPECT_EQ(model.MouseDown(f.P(0, 0, 3), true, false, false), EMouseDown::kSelecting);
    EXPECT_TRUE(model.Selecting());
    EXPECT_TRUE(model.CaretHidden());
    EXPECT_FALSE(model.HasSelection());
    EXPECT_EQ(model.Anchor(), f.P(0, 0, 3));
    EXPECT_TRUE(model.MouseMove(f.P(0, 0, 8)));
    EXPECT_EQ(model.SelectionEnd(), f.P(0, 0, 8));
    EXPECT_TRUE(model.MouseMove(f.P(1, 1, 2))); // into the next item: both whole
    EXPECT_EQ(model.SelectionStart(), f.P(0, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(1, 2, 6));
    EXPECT_TRUE(model.MouseMove(f.P(0, 0, 1))); // back: before the anchor
    model.MouseUp();
    EXPECT_FALSE(model.Selecting());
    EXPECT_EQ(model.SelectionStart(), f.P(0, 0, 1));
    EXPECT_EQ(model.SelectionEnd(), f.P(0, 0, 3));
    EXPECT_TRUE(model.CaretHidden());
    EXPECT_FALSE(model.MouseMove(f.P(0, 0, 5))); // no button held

    // A plain click and release: an empty selection and the caret shown.
    model.MouseDown(f.P(2, 0, 2), true, false, false);
    model.MouseUp();
    EXPECT_FALSE(model.HasSelection());
    EXPECT_EQ(model.Caret(), f.P(2, 0, 2));
    EXPECT_FALSE(model.CaretHidden());
}

TEST(CaretMouseTest, ShiftClickExtendsAndCtrlClickSelectsAWord) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    f.Place(f.P(0, 0, 2));
    model.MouseDown(f.P(0, 0, 7), true, true, false);
    model.MouseUp();
    EXPECT_EQ(model.SelectionStart(), f.P(0, 0, 2));
    EXPECT_EQ(model.SelectionEnd(), f.P(0, 0, 7));

    model.MouseDown(f.P(0, 0, 8), true, false, true);
    EXPECT_TRUE(model.WordMode());
    EXPECT_EQ(model.SelectionStart(), f.P(0, 0, 6));
    EXPECT_EQ(model.SelectionEnd(), f.P(0, 0, 10));
    model.MouseUp();
    EXPECT_EQ(model.SelectedText(), "beta");
    EXPECT_FALSE(model.WordMode());
    // Moving ends word mode: the drag selects from the click. (Clicking
    // the selected word again would only be remembered, Ctrl or not.)
    EXPECT_EQ(model.MouseDown(f.P(0, 0, 8), true, false, true), EMouseDown::kInSelection);
    model.MouseUp();
    model.MouseDown(f.P(0, 0, 8), true, false, true);
    model.MouseMove(f.P(0, 0, 9));
    model.MouseUp();
    EXPECT_EQ(model.SelectedText(), "t");
}

TEST(CaretMouseTest, AClickInsideTheSelectionIsRememberedUntilRelease) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    model.SelectRange(f.P(0, 0, 2), f.P(0, 0, 7));
    EXPECT_EQ(model.MouseDown(f.P(0, 0, 4), true, false, false), EMouseDown::kInSelection);
    EXPECT_FALSE(model.Selecting());
    EXPECT_TRUE(model.HasSelection());
    model.MouseUp();
    EXPECT_FALSE(model.HasSelection());
    EXPECT_EQ(model.Caret(), f.P(0, 0, 4));
    EXPECT_EQ(model.Anchor(), f.P(0, 0, 4));
    EXPECT_FALSE(model.CaretHidden());

    // A move forgets the click (a drag of the selection takes over).
    model.SelectRange(f.P(0, 0, 2), f.P(0, 0, 7));
    model.MouseDown(f.P(0, 0, 4), true, false, false);
    EXPECT_FALSE(model.MouseMove(f.P(0, 0, 5)));
    EXPECT_FALSE(model.ClickInSelection());
    model.MouseUp();
    EXPECT_EQ(model.SelectedText(), "pha b");

    // Beyond the text of the line (inText false) or on a multi-item
    // selection, a click starts a new selection.
    model.SelectRange(f.P(0, 0, 2), f.P(0, 0, 10));
    EXPECT_EQ(model.MouseDown(f.P(0, 0, 10), false, false, false), EMouseDown::kSelecting);
    model.MouseUp();
    model.SelectRange(f.P(0, 0, 2), f.P(1, 0, 1));
    EXPECT_EQ(model.MouseDown(f.P(0, 0, 4), true, false, false), EMouseDown::kSelecting);
    model.MouseUp();
    EXPECT_FALSE(model.HasSelection());
}

TEST(CaretMouseTest, DoubleClickSelectsTheWordAndClickElsewhereEmpties) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    model.DoubleClick(f.P(2, 1, 1));
    EXPECT_EQ(model.SelectedText(), "x_y2");
    EXPECT_TRUE(model.WordMode());
    EXPECT_TRUE(model.CaretHidden());
    model.ClickElsewhere(f.P(3, 0, 0));
    EXPECT_FALSE(model.HasSelection());
    EXPECT_FALSE(model.WordMode());
    EXPECT_EQ(model.Anchor(), f.P(3, 0, 0));
}

TEST(CaretMouseTest, AutoScrollMovesALineAndExtendsToTheEdgeLine) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    TViewport view{f.Layout().LineToPos(4), 3};
    EXPECT_FALSE(model.AutoScroll(view, 100, -5)); // no selection running
    model.MouseDown(f.P(3, 0, 2), true, false, false);
    EXPECT_FALSE(model.AutoScroll(view, 100, 20)); // inside the view
    ASSERT_TRUE(model.AutoScroll(view, 360, -5));  // above: right of the text
    EXPECT_EQ(f.Layout().PosToLine(view.top), 3);
    EXPECT_EQ(model.Caret(), f.P(1, 2, 6));
    EXPECT_EQ(model.SelectionStart(), f.P(1, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(3, 0, 6));
    ASSERT_TRUE(model.AutoScroll(view, 20, 19 * 3 + 4)); // below: left of the text
    EXPECT_EQ(f.Layout().PosToLine(view.top), 4);
    EXPECT_EQ(model.Caret(), f.P(3, 0, 0));
    EXPECT_EQ(model.SelectionStart(), f.P(3, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(3, 0, 2));
    model.EndMouse();
    EXPECT_FALSE(model.AutoScroll(view, 20, 100));
}

} // namespace
