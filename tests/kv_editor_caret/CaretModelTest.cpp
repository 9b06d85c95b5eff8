// Positions of the caret model over the small caret fixture (CaretFixture.h):
// the normal form of a selection, the selected items and text, positions
// from points, the status line, positions kept across a rewrap and items
// leaving the view.
#include "CaretFixture.h"

#include <gtest/gtest.h>

using kv_test::CaretFixture;
using kv_test::CaretItem;

namespace {

TEST(CaretModelTest, NormaliseOrdersAndWidensToWholeItems) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    // One item: ordered by display line, then column.
    model.SelectRange(f.P(1, 2, 1), f.P(1, 0, 5));
    EXPECT_EQ(model.SelectionStart(), f.P(1, 0, 5));
    EXPECT_EQ(model.SelectionEnd(), f.P(1, 2, 1));
    EXPECT_FALSE(model.IsMultiItem());
    model.SelectRange(f.P(2, 0, 4), f.P(2, 0, 2));
    EXPECT_EQ(model.SelectionStart(), f.P(2, 0, 2));
    // Two items, given backwards: ordered and widened.
    model.SelectRange(f.P(3, 0, 2), f.P(1, 1, 4));
    EXPECT_EQ(model.SelectionStart(), f.P(1, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(3, 0, 6));
    EXPECT_TRUE(model.IsMultiItem());
    EXPECT_EQ(model.SelectedText(), "");
    // Equal ends: empty, left as they are.
    model.SelectRange(f.P(2, 1, 3), f.P(2, 1, 3));
    EXPECT_FALSE(model.HasSelection());
    EXPECT_EQ(model.SelectionStart(), f.P(2, 1, 3));
}

TEST(CaretModelTest, SelectedItemsIncludeItemsInsideCollapsedParents) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    model.SelectRange(f.P(4, 0, 0), f.P(2, 1, 1));
    const COutlineMan::NodeList items = model.SelectedItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], f.V(2));
    EXPECT_EQ(items[1], f.V(3));
    EXPECT_EQ(items[2]->GetParentLink(), f.V(3)); // "hidden child"
    EXPECT_EQ(items[3], f.V(4));
    model.SelectRange(f.P(2, 0, 0), f.P(2, 1, 1));
    EXPECT_TRUE(model.SelectedItems().empty());
}

TEST(CaretModelTest, SelectedTextJoinsParagraphsWithCrLf) {
    CaretFixture f;
    f.Caret().SelectRange(f.P(2, 1, 4), f.P(2, 0, 5));
    EXPECT_EQ(f.Caret().SelectedText(), "one\r\nx_y2");
    // Across a soft wrap the bytes follow on without a break.
    f.Caret().SelectRange(f.P(1, 0, 24), f.P(1, 1, 5));
    EXPECT_EQ(f.Caret().SelectedText(), "six seven");
}

// A Ctrl+click selects WordStart .. WordEnd of the hit.
TEST(CaretModelTest, WordAroundAPositionCoversLettersDigitsAndUnderscores) {
    CaretFixture f({CaretItem(0, "abc_d1 rest"), CaretItem(0, "x.y\r\n\xe9t\xe9-z")});
    CCaretModel& model = f.Caret();
    struct Case {
        TEditPos at;
        TEditPos start, end;
    };
    const Case cases[] = {
        {f.P(0, 0, 2), f.P(0, 0, 0), f.P(0, 0, 6)},
        {f.P(0, 0, 6), f.P(0, 0, 0), f.P(0, 0, 6)},   // just after the word
        {f.P(0, 0, 11), f.P(0, 0, 7), f.P(0, 0, 11)}, // at the end
        {f.P(1, 0, 1), f.P(1, 0, 0), f.P(1, 0, 1)},   // before '.'
        {f.P(1, 0, 2), f.P(1, 0, 2), f.P(1, 0, 3)},   // after '.'
        {f.P(1, 1, 1), f.P(1, 1, 0), f.P(1, 1, 3)},   // Windows-1252 letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "col " << c.at.pos.col);
        EXPECT_EQ(model.WordStart(c.at), c.start);
        EXPECT_EQ(model.WordEnd(c.at), c.end);
    }
    model.SelectRange(model.WordStart(f.P(0, 0, 2)), model.WordEnd(f.P(0, 0, 2)));
    EXPECT_EQ(model.SelectedText(), "abc_d1");
}

TEST(CaretModelTest, PointToPosOverTextBesideItAndBelowTheLastLine) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    // Level 0 text starts at x 51, level 1 at 71; rows are 19 tall.
    struct Case {
        const char* name;
        int64_t top;
        int rows;
        int32_t height;
        int32_t x, y;
        TEditPos expected;
    };
    const Case cases[] = {
        {"over text", 0, 3, 0, 51 + 35, 5, f.P(0, 0, 3)},
        {"left of the text", 0, 3, 0, 20, 19 + 5, f.P(1, 0, 0)},
        {"right of the text", 0, 3, 0, 360, 19 * 2 + 5, f.P(1, 1, 28)},
        {"below the window", 0, 3, 0, 71 + 22, 500, f.P(1, 1, 2)},
        {"a partly shown row counts", 0, 3, 70, 360, 500, f.P(1, 2, 6)},
        {"below the last line", 6, 5, 0, 360, 19 * 4, f.P(5, 0, 9)},
        {"above the window", 2, 3, 0, 71 + 40, -30, f.P(1, 1, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TViewport view{f.Layout().LineToPos(c.top), c.rows, c.height};
        EXPECT_EQ(model.PointToPos(view, c.x, c.y), c.expected);
    }
}

TEST(CaretModelTest, StatusLineCountsDisplayLinesOfVisibleItems) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    EXPECT_EQ(model.StatusLine(), 1); // no caret yet
    f.Place(f.P(2, 1, 3));
    EXPECT_EQ(model.StatusLine(), 6);
    EXPECT_EQ(model.StatusColumn(), 4);
    f.Place(f.P(5, 0, 0)); // after the collapsed item's hidden child
    EXPECT_EQ(model.StatusLine(), 9);
}

// A wider layout rewraps the long item: the caret and the selection keep
// their text positions.
TEST(CaretModelTest, PositionsSurviveARewrap) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    model.SetAnchor(f.P(1, 0, 4)); // "two"
    model.SetCaret(f.P(1, 1, 3));  // byte 31: "seven|"
    model.SelectFromAnchor();
    model.SavePositions();
    f.Layout().SetClientWidth(800);
    f.Layout().EnsureWrapped(f.V(1));
    model.RestorePositions();
    EXPECT_EQ(model.Caret(), f.P(1, 0, 31));
    EXPECT_EQ(model.SelectionStart(), f.P(1, 0, 4));
    EXPECT_EQ(model.SelectionEnd(), f.P(1, 0, 31));
    EXPECT_EQ(model.SelectedText(), "two three four five six sev");
    // Narrow again: the end of the first line stays there (a wrap point
    // belongs to the earlier line).
    f.Place(f.P(1, 0, 28));
    model.SavePositions();
    f.Layout().SetClientWidth(370);
    model.RestorePositions();
    EXPECT_EQ(model.Caret(), f.P(1, 0, 28));
    EXPECT_FALSE(model.HasSelection());
}

TEST(CaretModelTest, RemovingAnItemMovesPositionsOffItsSubtree) {
    struct Case {
        const char* name;
        size_t removed;
        TEditPos caret;
        TEditPos expected;
    };
    CaretFixture f;
    const Case cases[] = {
        {"to the end of the item before", 1, f.P(1, 1, 2), f.P(0, 0, 10)},
        // v1 and v2 are v0's children: they leave with it.
        {"the first item: to the first one after its subtree", 0, f.P(0, 0, 3), f.P(3, 0, 0)},
        {"a caret on a child of the removed item", 0, f.P(2, 0, 1), f.P(3, 0, 0)},
        {"the hidden child's parent", 3, f.P(3, 0, 2), f.P(2, 1, 6)},
        {"elsewhere: the caret stays", 4, f.P(2, 0, 1), f.P(2, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCaretModel model(f.Layout());
        model.SetCaret(c.caret);
        model.SetAnchor(f.P(4, 0, 0));
        model.SelectFromAnchor();
        model.OnItemRemoving(f.V(c.removed));
        EXPECT_EQ(model.Caret(), c.expected);
        EXPECT_FALSE(model.HasSelection());
        EXPECT_EQ(model.Anchor(), c.expected);
    }
}

// A relayout that deletes an item between SavePositions and
// RestorePositions: the kept positions must not point at the deleted item.
TEST(CaretModelTest, KeptPositionsFollowTheCaretOffARemovedItem) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    model.SetAnchor(f.P(1, 0, 2));
    model.SetCaret(f.P(1, 1, 3));
    model.SelectFromAnchor();
    model.SavePositions();
    CTreeNode* doomed = f.V(1);
    model.OnItemRemoving(doomed);
    f.Outline().DeleteItem(doomed); // the layout follows through the notification
    model.RestorePositions();
    EXPECT_EQ(model.Caret(), f.P(0, 0, 10));
    EXPECT_FALSE(model.HasSelection());
}

} // namespace
