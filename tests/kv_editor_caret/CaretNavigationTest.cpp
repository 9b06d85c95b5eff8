// The navigation commands over the small caret fixture (see CaretFixture.h
// for its display lines), with and without Shift, and the rules that
// collapse and extend a selection.
#include "CaretFixture.h"

#include "NavCommands.h"

#include <gtest/gtest.h>

using kv_test::CaretFixture;

namespace {

// A position as (visible item, display line, column); item -1 for "none".
struct Pos {
    int item = -1;
    int32_t line = 0;
    int32_t col = 0;
};

// Turns a table Pos into an edit position through the fixture; a negative item gives a
// default-constructed TEditPos, so a case can name "no position" without a node.
TEditPos At(const CaretFixture& f, Pos p) {
    return p.item < 0 ? TEditPos{} : f.P(static_cast<size_t>(p.item), p.line, p.col);
}

// Prints a position as "vN line L col C" by searching the fixture's shown items for its node, so a
// failing EXPECT_EQ reports readable places instead of pointers; a null item prints "none", and a
// node that is not among the shown items prints "not shown".
std::string Show(const CaretFixture& f, const TEditPos& pos) {
    for (size_t i = 0; i < f.Shown().size(); ++i)
        if (f.V(i) == pos.item)
            return "v" + std::to_string(i) + " line " + std::to_string(pos.pos.displayLine) +
                   " col " + std::to_string(pos.pos.col);
    return pos.item == nullptr ? "none" : "not shown";
}

// One table row: the caret is placed at from, the command runs in a 3-row view whose top is at
// display line topBefore, and then the caret, both selection ends and the new top line are
// compared.
struct NavCase {
    const char* name;
    Pos from;
    int command;
    Pos caret;
    // When start.item is negative, end is not read either: both selection ends are expected at the
    // caret, so the selection must be empty.
    Pos start{}; // item -1: no selection (start and end at the caret)
    Pos end{};
    // Both tops default to 0, so most cases expect the view to start and stay at the first display
    // line.
    int64_t topBefore = 0; // display lines; the view shows 3 rows
    int64_t topAfter = 0;
};

using namespace kv_nav;

// Each case gets a fresh fixture, so rows are independent and their order does not matter. When a
// Shift case reaches another item, the expected selection covers whole items: "shift+right at an
// item's end" goes from (0,0,10) to (1,0,0), yet the selection runs from v0's start (0,0,0) to
// v1's end (1,2,6).
const NavCase kCases[] = {
    // Left and Right step one byte, across display lines and items.
    {"left", {0, 0, 3}, kLeft, {0, 0, 2}},
    {"left at a wrapped line's start", {1, 1, 0}, kLeft, {1, 0, 28}},
    {"left at an item's start", {1, 0, 0}, kLeft, {0, 0, 10}},
    {"left at the first item's start", {0, 0, 0}, kLeft, {0, 0, 0}},
    {"left from an item below a collapsed one", {4, 0, 0}, kLeft, {3, 0, 6}},
    {"right", {0, 0, 3}, kRight, {0, 0, 4}},
    {"right at a wrapped line's end", {1, 0, 28}, kRight, {1, 1, 0}},
    {"right at a paragraph's end", {2, 0, 8}, kRight, {2, 1, 0}},
    {"right at an item's end", {0, 0, 10}, kRight, {1, 0, 0}},
    {"right over a collapsed item's children", {3, 0, 6}, kRight, {4, 0, 0}},
    {"right at the last item's end", {5, 0, 9}, kRight, {5, 0, 9}},
    // Up and Down keep the byte column, clipped.
    {"up within an item", {1, 1, 20}, kUp, {1, 0, 20}},
    {"up into a shorter line", {2, 0, 7}, kUp, {1, 2, 6}},
    {"up on the first line", {0, 0, 4}, kUp, {0, 0, 4}},
    {"down into the next item", {0, 0, 10}, kDown, {1, 0, 10}},
    {"down into an empty item", {3, 0, 5}, kDown, {4, 0, 0}},
    {"down on the last line", {5, 0, 2}, kDown, {5, 0, 2}},
    {"home", {1, 1, 5}, kHome, {1, 1, 0}},
    {"end", {1, 1, 5}, kEnd, {1, 1, 28}},
    {"ctrl+home", {2, 1, 3}, kTop, {0, 0, 0}, {}, {}, 4, 4},
    {"ctrl+end shows the last page", {0, 0, 1}, kBottom, {5, 0, 9}, {}, {}, 0, 6},
    // Words: back to a word start, forward to the next one.
    {"word left inside a paragraph", {2, 1, 6}, kWordLeft, {2, 1, 5}},
    {"word left over a space", {2, 1, 5}, kWordLeft, {2, 1, 0}},
    {"word left at a paragraph's start", {2, 1, 0}, kWordLeft, {2, 0, 5}},
    {"word left at a wrapped line's start", {1, 1, 0}, kWordLeft, {1, 0, 24}},
    {"word left at an item's start", {1, 0, 0}, kWordLeft, {0, 0, 6}},
    {"word left at the first item's start", {0, 0, 0}, kWordLeft, {0, 0, 0}},
    {"word right", {0, 0, 0}, kWordRight, {0, 0, 6}},
    {"word right to the paragraph's end", {0, 0, 6}, kWordRight, {0, 0, 10}},
    {"word right at an item's end", {0, 0, 10}, kWordRight, {1, 0, 0}},
    {"word right at a paragraph's end", {2, 0, 8}, kWordRight, {2, 1, 0}},
    {"word right over '_' and digits", {2, 1, 0}, kWordRight, {2, 1, 5}},
    {"word right at the last item's end", {5, 0, 9}, kWordRight, {5, 0, 9}},
    // Pages of 3 rows: Page Down keeps the caret's row, at a line end.
    {"page down", {0, 0, 3}, kPageDown, {1, 2, 6}, {}, {}, 0, 3},
    {"page down keeps the row", {1, 0, 5}, kPageDown, {2, 0, 8}, {}, {}, 0, 3},
    {"page down near the end", {3, 0, 0}, kPageDown, {5, 0, 9}, {}, {}, 6, 8},
    {"page down past the end", {5, 0, 0}, kPageDown, {5, 0, 9}, {}, {}, 6, 8},
    {"page up", {2, 1, 3}, kPageUp, {1, 0, 0}, {}, {}, 4, 1},
    {"page up at the top", {1, 0, 3}, kPageUp, {0, 0, 0}, {}, {}, 1, 0},
    // Ctrl+Up and Ctrl+Down scroll without moving the caret.
    {"ctrl+down", {1, 0, 3}, kScrollLineDown, {1, 0, 3}, {}, {}, 0, 1},
    {"ctrl+up at the top", {1, 0, 3}, kScrollLineUp, {1, 0, 3}, {}, {}, 0, 0},
    {"ctrl+up", {1, 0, 3}, kScrollLineUp, {1, 0, 3}, {}, {}, 5, 4},
    // Shift extends from the anchor; a selection over two items covers both.
    {"shift+left", {0, 0, 3}, kLeftExtend, {0, 0, 2}, {0, 0, 2}, {0, 0, 3}},
    {"shift+right at an item's end", {0, 0, 10}, kRightExtend, {1, 0, 0}, {0, 0, 0}, {1, 2, 6}},
    {"shift+left at an item's start", {1, 0, 0}, kLeftExtend, {0, 0, 10}, {0, 0, 0}, {1, 2, 6}},
    {"shift+down", {0, 0, 3}, kDownExtend, {1, 0, 3}, {0, 0, 0}, {1, 2, 6}},
    {"shift+down within an item", {1, 0, 3}, kDownExtend, {1, 1, 3}, {1, 0, 3}, {1, 1, 3}},
    {"shift+up", {1, 0, 3}, kUpExtend, {0, 0, 3}, {0, 0, 0}, {1, 2, 6}},
    {"shift+home", {1, 1, 5}, kHomeExtend, {1, 1, 0}, {1, 1, 0}, {1, 1, 5}},
    {"shift+end", {1, 1, 5}, kEndExtend, {1, 1, 28}, {1, 1, 5}, {1, 1, 28}},
    {"shift+ctrl+home", {2, 1, 3}, kTopExtend, {0, 0, 0}, {0, 0, 0}, {2, 1, 6}},
    {"shift+ctrl+end", {2, 0, 2}, kBottomExtend, {5, 0, 9}, {2, 0, 0}, {5, 0, 9}, 0, 6},
    {"shift+ctrl+left", {2, 1, 6}, kWordLeftExtend, {2, 1, 5}, {2, 1, 5}, {2, 1, 6}},
    {"shift+ctrl+right", {0, 0, 0}, kWordRightExtend, {0, 0, 6}, {0, 0, 0}, {0, 0, 6}},
    {"shift+page down", {0, 0, 3}, kPageDownExtend, {1, 2, 6}, {0, 0, 0}, {1, 2, 6}, 0, 3},
    {"shift+page up", {2, 1, 3}, kPageUpExtend, {1, 0, 0}, {1, 0, 0}, {2, 1, 6}, 4, 1},
    {"shift+left with nowhere to go", {0, 0, 0}, kLeftExtend, {0, 0, 0}},
};

TEST(CaretNavigationTest, CommandsWithAndWithoutShift) {
    for (const NavCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CaretFixture f;
        CCaretModel& model = f.Caret();
        f.Place(At(f, c.from));
        TViewport view{f.Layout().LineToPos(c.topBefore), 3};
        ERevealWhat reveal = ERevealWhat::kNothing;
        // Navigate returns false for a command it does not run, so every command in the table must
        // be one it handles.
        ASSERT_TRUE(model.Navigate(c.command, view, reveal));
        EXPECT_EQ(Show(f, model.Caret()), Show(f, At(f, c.caret)));
        // Without an expected selection, both ends are expected at the caret, which makes the
        // selection empty.
        const TEditPos start = c.start.item < 0 ? model.Caret() : At(f, c.start);
        const TEditPos end = c.start.item < 0 ? model.Caret() : At(f, c.end);
        EXPECT_EQ(Show(f, model.SelectionStart()), Show(f, start));
        EXPECT_EQ(Show(f, model.SelectionEnd()), Show(f, end));
        // Navigate updates view.top in place; PosToLine turns it back into a display-line number
        // to compare with topAfter.
        EXPECT_EQ(f.Layout().PosToLine(view.top), c.topAfter);
        // Without Shift the anchor follows the caret and the caret shows.
        if (c.start.item < 0) {
            EXPECT_EQ(model.Anchor(), model.Caret());
            EXPECT_FALSE(model.CaretHidden());
        } else {
            EXPECT_TRUE(model.CaretHidden());
        }
    }
}

// Two refusals. Before Place the model has no caret, so even kDown returns false. kCopy is not a
// navigation command, so Navigate returns false, sets reveal to kNothing and leaves the caret
// where it is.
TEST(CaretNavigationTest, UnknownCommandsAndAnUninitialisedModelDoNothing) {
    CaretFixture f;
    TViewport view{f.Layout().LineToPos(0), 3};
    // reveal starts as kCaret, so the later check shows that Navigate overwrites it with kNothing.
    ERevealWhat reveal = ERevealWhat::kCaret;
    EXPECT_FALSE(f.Caret().Navigate(kDown, view, reveal)); // no caret yet
    f.Place(f.P(0, 0, 0));
    EXPECT_FALSE(f.Caret().Navigate(kCopy, view, reveal));
    EXPECT_EQ(reveal, ERevealWhat::kNothing);
    EXPECT_EQ(f.Caret().Caret(), f.P(0, 0, 0));
}

// Plain Left and Right only collapse a selection; the others collapse to the
// side they move towards and then move.
TEST(CaretNavigationTest, PlainCommandsCollapseASelectionFirst) {
    struct Case {
        const char* name;
        int command;
        Pos caret;
    };
    // The selection runs from (1,0,20) to (1,1,4) inside v1. Left and word left stop at its start,
    // right and word right at its end, without moving further. Up moves from the start's line into
    // v0 and is clipped to v0's column 10. Down moves from the end to (1,2,4). Home uses the
    // start's line and End the end's line.
    const Case single[] = {
        {"left", kLeft, {1, 0, 20}},
        {"right", kRight, {1, 1, 4}},
        {"word left", kWordLeft, {1, 0, 20}},
        {"word right", kWordRight, {1, 1, 4}},
        {"up", kUp, {0, 0, 10}},
        {"down", kDown, {1, 2, 4}},
        {"home", kHome, {1, 0, 0}},
        {"end", kEnd, {1, 1, 28}},
    };
    for (const Case& c : single) {
        SCOPED_TRACE(c.name);
        CaretFixture f;
        // Place sets both caret and anchor. SetAnchor then moves only the anchor, and
        // SelectFromAnchor spans from the anchor to the caret; without that last call there would
        // be no selection to collapse.
        f.Place(f.P(1, 1, 4));
        f.Caret().SetAnchor(f.P(1, 0, 20));
        f.Caret().SelectFromAnchor();
        TViewport view{f.Layout().LineToPos(0), 3};
        // reveal is left uninitialised, so the check below only passes if Navigate writes kCaret
        // itself.
        ERevealWhat reveal;
        ASSERT_TRUE(f.Caret().Navigate(c.command, view, reveal));
        EXPECT_EQ(Show(f, f.Caret().Caret()), Show(f, At(f, c.caret)));
        EXPECT_FALSE(f.Caret().HasSelection());
        EXPECT_EQ(reveal, ERevealWhat::kCaret);
    }
    // Anchor in v1 and caret in v2 give a whole-item selection from (1,0,0) to (2,1,6). Left and
    // right collapse to those ends. Up moves from v1's first line into v0, keeping column 0. Down
    // moves from v2's end into v3, where column 6 is v3's last byte.
    const Case multi[] = {
        {"left", kLeft, {1, 0, 0}},
        {"right", kRight, {2, 1, 6}},
        {"up", kUp, {0, 0, 0}},
        {"down", kDown, {3, 0, 6}},
    };
    for (const Case& c : multi) {
        SCOPED_TRACE(std::string("multi-item ") + c.name);
        CaretFixture f;
        f.Place(f.P(1, 1, 4));
        f.Caret().SetCaret(f.P(2, 0, 3));
        f.Caret().SelectFromAnchor();
        // Guards the setup: if the anchor and caret did not make a multi-item selection, these
        // cases would test the single-item path instead.
        ASSERT_TRUE(f.Caret().IsMultiItem());
        TViewport view{f.Layout().LineToPos(0), 3};
        ERevealWhat reveal;
        ASSERT_TRUE(f.Caret().Navigate(c.command, view, reveal));
        EXPECT_EQ(Show(f, f.Caret().Caret()), Show(f, At(f, c.caret)));
        EXPECT_FALSE(f.Caret().HasSelection());
    }
}

// Shift+Left and Shift+Right on a multi-item selection go a line at a time,
// so the selection shrinks or grows by one (one-line) item.
TEST(CaretNavigationTest, ShiftSidewaysOnAMultiItemSelectionMovesByLines) {
    // From (4,0,0), Shift+Up makes v3..v4. Shift+Left then goes up one display line to (2,1,0),
    // v2's last line, and the selection grows to v2's start. Shift+Ctrl+Right goes down a line to
    // (3,0,0) and shrinks it again. Shift+Right reaches the anchor's item, leaving one item with
    // an empty selection and the caret shown.
    CaretFixture f;
    CCaretModel& model = f.Caret();
    TViewport view{f.Layout().LineToPos(0), 3};
    ERevealWhat reveal;
    f.Place(f.P(4, 0, 0));
    ASSERT_TRUE(model.Navigate(kUpExtend, view, reveal)); // v3..v4
    EXPECT_EQ(model.SelectionStart(), f.P(3, 0, 0));
    ASSERT_TRUE(model.Navigate(kLeftExtend, view, reveal)); // grows upwards
    EXPECT_EQ(model.Caret(), f.P(2, 1, 0));
    EXPECT_EQ(model.SelectionStart(), f.P(2, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(4, 0, 0));
    EXPECT_EQ(reveal, ERevealWhat::kSelectionStart);
    ASSERT_TRUE(model.Navigate(kWordRightExtend, view, reveal)); // shrinks
    EXPECT_EQ(model.Caret(), f.P(3, 0, 0));
    EXPECT_EQ(model.SelectionStart(), f.P(3, 0, 0));
    ASSERT_TRUE(model.Navigate(kRightExtend, view, reveal)); // back to one item
    EXPECT_EQ(model.Caret(), f.P(4, 0, 0));
    EXPECT_FALSE(model.HasSelection());
    EXPECT_FALSE(model.CaretHidden());
    // Single-item again: Shift+Left steps a byte.
    f.Place(f.P(2, 0, 2));
    ASSERT_TRUE(model.Navigate(kDownExtend, view, reveal));
    ASSERT_TRUE(model.Navigate(kDownExtend, view, reveal));
    ASSERT_TRUE(model.IsMultiItem());
    ASSERT_TRUE(model.Navigate(kLeftExtend, view, reveal));
    EXPECT_EQ(model.Caret(), f.P(2, 1, 2));
    EXPECT_EQ(model.SelectionStart(), f.P(2, 0, 2));
    EXPECT_EQ(model.SelectionEnd(), f.P(2, 1, 2));
    ASSERT_TRUE(model.Navigate(kLeftExtend, view, reveal));
    EXPECT_EQ(model.Caret(), f.P(2, 1, 1));
}

// Shift+Home with the caret after the anchor keeps the caret at the line's
// start: moving it to the selection's start would put it on the anchor and
// lose the selection at the next extension.
TEST(CaretNavigationTest, ShiftHomeAfterTheAnchorKeepsTheCaretOnItsSide) {
    // The anchor is at (1,0,0) and the caret at (1,1,5). Shift+Home leaves the caret at (1,1,0),
    // still after the anchor, so Shift+Down keeps the anchor as the start and extends the end to
    // (1,2,0).
    CaretFixture f;
    CCaretModel& model = f.Caret();
    TViewport view{f.Layout().LineToPos(0), 3};
    ERevealWhat reveal;
    f.Place(f.P(1, 0, 0));
    model.SetCaret(f.P(1, 1, 5));
    model.SelectFromAnchor();
    ASSERT_TRUE(model.Navigate(kHomeExtend, view, reveal));
    EXPECT_EQ(model.Caret(), f.P(1, 1, 0));
    ASSERT_TRUE(model.Navigate(kDownExtend, view, reveal));
    EXPECT_EQ(model.SelectionStart(), f.P(1, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(1, 2, 0));
}

// What the view must bring into sight after extending: the side that grew.
TEST(CaretNavigationTest, ExtendingRevealsTheEdgeThatMoved) {
    // Each command runs from (2,0,4) with no selection. Extensions leftwards or upwards reveal the
    // selection's start, and those rightwards or downwards its end. Home, End, Page Down and Top
    // extensions reveal the caret, as does plain Left, and Ctrl+Down reveals nothing.
    struct Case {
        int command;
        ERevealWhat reveal;
    };
    const Case cases[] = {
        {kLeftExtend, ERevealWhat::kSelectionStart},
        {kUpExtend, ERevealWhat::kSelectionStart},
        {kWordLeftExtend, ERevealWhat::kSelectionStart},
        {kRightExtend, ERevealWhat::kSelectionEnd},
        {kDownExtend, ERevealWhat::kSelectionEnd},
        {kWordRightExtend, ERevealWhat::kSelectionEnd},
        {kHomeExtend, ERevealWhat::kCaret},
        {kEndExtend, ERevealWhat::kCaret},
        {kPageDownExtend, ERevealWhat::kCaret},
        {kTopExtend, ERevealWhat::kCaret},
        {kLeft, ERevealWhat::kCaret},
        {kScrollLineDown, ERevealWhat::kNothing},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the numeric command value.
        SCOPED_TRACE(c.command);
        CaretFixture f;
        f.Place(f.P(2, 0, 4));
        TViewport view{f.Layout().LineToPos(0), 3};
        ERevealWhat reveal = ERevealWhat::kNothing;
        ASSERT_TRUE(f.Caret().Navigate(c.command, view, reveal));
        EXPECT_EQ(reveal, c.reveal);
    }
}

// On a single item, Select All spans the caret's item, (2,0,0) to (2,1,6). The anchor stays at the
// old caret (2,1,3), and the item's two paragraphs come back joined by "\r\n". On a multi-item
// selection, Navigate returns false and leaves both ends unchanged.
TEST(CaretNavigationTest, SelectAllSelectsTheCaretItemUnlessMultiItem) {
    CaretFixture f;
    CCaretModel& model = f.Caret();
    TViewport view{f.Layout().LineToPos(0), 3};
    ERevealWhat reveal;
    f.Place(f.P(2, 1, 3));
    ASSERT_TRUE(model.Navigate(kSelectAll, view, reveal));
    EXPECT_EQ(model.SelectionStart(), f.P(2, 0, 0));
    EXPECT_EQ(model.SelectionEnd(), f.P(2, 1, 6));
    EXPECT_EQ(model.Anchor(), f.P(2, 1, 3));
    EXPECT_TRUE(model.CaretHidden());
    EXPECT_EQ(model.SelectedText(), "para one\r\nx_y2 z");

    // v1 to v3 spans several items, so this range is multi-item.
    model.SelectRange(f.P(1, 0, 2), f.P(3, 0, 1));
    const TEditPos start = model.SelectionStart();
    const TEditPos end = model.SelectionEnd();
    EXPECT_FALSE(model.Navigate(kSelectAll, view, reveal));
    EXPECT_EQ(model.SelectionStart(), start);
    EXPECT_EQ(model.SelectionEnd(), end);
}

} // namespace
