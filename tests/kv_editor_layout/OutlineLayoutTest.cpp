// The column layout, the required width, wrapping and hit testing of an
// outline laid out on the fixed-width device (10 pixels a byte, rows 19 tall).
#include "LayoutFixture.h"

#include "ColumnLayout.h"

#include <gtest/gtest.h>

using kv_test::LayoutFixture;
using kvtool::PlainItem;

namespace {

PlainItem Item(int level, std::string text, std::string note = "") {
    PlainItem item;
    item.level = level;
    item.text = std::move(text);
    item.note = std::move(note);
    return item;
}

struct ColumnCase {
    bool checkboxes;
    int level;
    int32_t numberWidth;
    int32_t bullet, checkbox, number, text;
};

TEST(ColumnLayoutTest, PositionsPerLevelAndMode) {
    const ColumnCase cases[] = {
        // checkboxes shown: bullet, checkbox after it, then number and text
        {true, 0, 1, 10, 30, 50, 51},
        {true, 1, 1, 30, 50, 70, 71},
        {true, 9, 1, 190, 210, 230, 231},
        {true, 2, 24, 50, 70, 90, 114},
        // hidden: the number column moves into the checkbox's place
        {false, 0, 1, 10, 30, 30, 31},
        {false, 9, 1, 190, 210, 210, 211},
        {false, 3, 30, 70, 90, 90, 120},
    };
    for (const ColumnCase& c : cases) {
        CColumnLayout layout;
        layout.Set(CColumnLayout::kCheckboxShown, c.checkboxes ? 1 : 0);
        layout.Set(CColumnLayout::kNumberWidth + c.level, c.numberWidth);
        layout.Recompute();
        SCOPED_TRACE(testing::Message() << "checkboxes " << c.checkboxes << " level " << c.level);
        EXPECT_EQ(layout.BulletX(c.level), c.bullet);
        EXPECT_EQ(layout.CheckboxX(c.level), c.checkbox);
        EXPECT_EQ(layout.NumberX(c.level), c.number);
        EXPECT_EQ(layout.TextX(c.level), c.text);
    }
}

TEST(ColumnLayoutTest, MarkerCellsEndAtTheRightMargin) {
    CColumnLayout layout;
    layout.Set(CColumnLayout::kWidth, 500);
    EXPECT_EQ(layout.DrawingCellX(), 470);
    EXPECT_EQ(layout.NoteCellX(true), 450);
    EXPECT_EQ(layout.NoteCellX(false), 470);
    EXPECT_EQ(layout.TextRight(false, false), 490);
    EXPECT_EQ(layout.TextRight(true, true), 450);
    EXPECT_EQ(layout.WrapWidth(1, true, false), 470 - 71);
}

TEST(OutlineLayoutTest, LayoutWidthIsTheClientWidthButNeverBelowTheRequiredWidth) {
    LayoutFixture f({Item(0, "a")});
    COutlineLayout& layout = f.Layout();
    // Without numbering: ten "W" (100) + the deepest text x (230) + both markers (40).
    EXPECT_EQ(layout.RequiredWidth(), 370);
    EXPECT_TRUE(layout.SetClientWidth(200));
    EXPECT_EQ(layout.LayoutWidth(), 370);
    EXPECT_TRUE(layout.SetClientWidth(800));
    EXPECT_EQ(layout.LayoutWidth(), 800);
    // Hiding checkboxes narrows the requirement by the checkbox column.
    layout.SetCheckboxesShown(false);
    EXPECT_EQ(layout.RequiredWidth(), 350);
    // A wider number column at level 9 widens it.
    layout.SetNumberWidth(9, 41);
    EXPECT_EQ(layout.RequiredWidth(), 391);
}

TEST(OutlineLayoutTest, WrapsToTheWidthLeftAfterIndentAndMarkers) {
    // Level 0 text at x 50; layout width 370 (the minimum): right edge 360,
    // 310 pixels = 31 bytes; a note takes 20 more (29 bytes).
    const std::string text = "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee";
    LayoutFixture f({Item(0, text), Item(0, text, "a note"), Item(1, text)}, 100);
    COutlineLayout& layout = f.Layout();
    const auto items = f.Visible();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(layout.WrapWidthFor(items[0]), 310);
    EXPECT_EQ(layout.WrapWidthFor(items[1]), 290);
    EXPECT_EQ(layout.WrapWidthFor(items[2]), 290);
    EXPECT_EQ(layout.EnsureWrapped(items[0]), 2); // 30 bytes fit: breaks after "ccccccccc "
    const char* bytes = nullptr;
    EXPECT_EQ(items[0]->GetItem().Text().GetDisplayLine(0, bytes), 30);
    EXPECT_EQ(layout.EnsureWrapped(items[1]), 2);
    // 29 bytes fit and the 29th is a space: the break comes right there.
    EXPECT_EQ(items[1]->GetItem().Text().GetDisplayLine(0, bytes), 29);
    // Unwrapped items count one line until they are shown or the idle pass runs.
    EXPECT_EQ(layout.LineCount(), 2 + 2 + 1);
    EXPECT_FALSE(layout.IdleStep(100));
    EXPECT_EQ(layout.LineCount(), 2 + 2 + 2);
    // A wider view: stale until rewrapped, then one line each.
    layout.SetClientWidth(1000);
    EXPECT_TRUE(layout.HasStale());
    EXPECT_EQ(layout.EnsureWrapped(items[0]), 1);
    EXPECT_FALSE(layout.IdleStep(100));
    EXPECT_EQ(layout.LineCount(), 3);
    std::string why;
    EXPECT_TRUE(layout.CheckAgainstRecount(&why)) << why;
}

struct HitCase {
    const char* name;
    int32_t x, y;
    int code;
    int item;
    int32_t line, col;
    bool inText;
};

TEST(OutlineLayoutTest, HitCodes) {
    // Width 600, no numbering: text of level 0 from 50 to 590 (570 with a note).
    LayoutFixture f({Item(0, "abc", "note"), Item(1, "defgh"), Item(0, std::string(80, 'x'))}, 600);
    COutlineLayout& layout = f.Layout();
    const auto items = f.Visible();
    ASSERT_EQ(items.size(), 3u);
    const HitCase cases[] = {
        {"bullet image", 15, 5, kHitBullet, 0, 0, 0, false},
        {"bullet cell edge, outside its image", 11, 5, kHitElsewhere, 0, 0, 0, false},
        {"checkbox image", 40, 5, kHitCheckbox, 0, 0, 0, false},
        {"text start", 52, 5, kHitText, 0, 0, 0, true},
        {"text middle", 72, 5, kHitText, 0, 0, 2, true},
        {"beyond the line's end", 200, 5, kHitText, 0, 0, 3, false},
        {"note marker", 580, 5, kHitNote, 0, 0, 0, false},
        {"left margin", 4, 5, kHitElsewhere, 0, 0, 0, false},
        {"level 1 bullet", 35, 19 + 5, kHitBullet, 1, 0, 0, false},
        {"level 1 text", 70 + 25, 19 + 5, kHitText, 1, 0, 2, true},
        {"second line of a wrapped item", 55, 3 * 19 + 5, kHitText, 2, 1, 0, true},
        {"no bullet on a second line", 15, 3 * 19 + 5, kHitElsewhere, 2, 1, 0, false},
        {"below the last line", 60, 10 * 19, kHitNothing, -1, 0, 0, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const THitResult hit = layout.HitTest({items[0], 0}, c.x, c.y);
        EXPECT_EQ(hit.code, c.code);
        EXPECT_EQ(hit.item, c.item < 0 ? nullptr : items[static_cast<size_t>(c.item)]);
        if (c.code == kHitText) {
            EXPECT_EQ(hit.displayLine, c.line);
            EXPECT_EQ(hit.col, c.col);
            EXPECT_EQ(hit.inText, c.inText);
        }
    }
}

TEST(OutlineLayoutTest, LinesMapBothWaysAndStepAcrossItems) {
    std::vector<PlainItem> items;
    for (int i = 0; i < 1200; ++i)
        items.push_back(Item(i % 3, std::string(static_cast<size_t>(10 + (i * 37) % 90), 'w')));
    LayoutFixture f(items, 500);
    COutlineLayout& layout = f.Layout();
    EXPECT_FALSE(layout.IdleStep(1 << 20));
    const auto visible = f.Visible();
    int64_t line = 0;
    for (CTreeNode* n : visible) {
        const int32_t lines = layout.EnsureWrapped(n);
        ASSERT_EQ(layout.PosToLine({n, 0}), line);
        ASSERT_EQ(layout.LineToPos(line + lines - 1), (TLinePos{n, lines - 1}));
        line += lines;
    }
    EXPECT_EQ(layout.LineCount(), line);
    EXPECT_GT(layout.Index().BlockCount(), 2u);
    // Past the end: the last line of the last item.
    EXPECT_EQ(layout.LineToPos(line + 50).item, visible.back());
    const TLinePos from{visible[10], 0};
    const TLinePos to = layout.Step(from, 777);
    EXPECT_EQ(layout.PosToLine(to), layout.PosToLine(from) + 777);
    EXPECT_EQ(layout.Step(to, -777), from);
    EXPECT_EQ(layout.LinesBetween(from, to), 777 * 19);
    EXPECT_EQ(layout.LinesBetween(to, from), -1);
    EXPECT_LT(layout.Index().Compare(visible[5], visible[1000]), 0);
    EXPECT_GT(layout.Index().Compare(visible[1000], visible[5]), 0);
}

TEST(OutlineLayoutTest, NumberColumnsFollowTheSchemesAndTheWidestOrdinal) {
    // Nine top-level items, each with one child.
    std::vector<PlainItem> items;
    for (int i = 0; i < 9; ++i) {
        items.push_back(Item(0, "top"));
        items.push_back(Item(1, "child"));
    }
    LayoutFixture f(items, 600);
    COutlineMan& man = f.Outline();
    COutlineLayout& layout = f.Layout();
    man.RenumberAll();
    TNumberingTable numeric;
    numeric.schemes = PresetSchemes(kPresetNumeric);
    numeric.divider = '.';
    layout.SetNumberingTable(numeric);
    // "9." and "1." at 10 pixels a byte, and the gap of "w".
    const int32_t top = layout.Columns().NumberWidth(0);
    const int32_t child = layout.Columns().NumberWidth(1);
    EXPECT_EQ(top, 30);
    EXPECT_EQ(child, 30);
    EXPECT_EQ(layout.Columns().TextX(0), 50 + top);
    // A tenth top-level item widens level 0 only.
    man.GetUndo()->BeginGroup(kOpCreateNode, false);
    CTreeNode* made = man.CreateItem(f.Visible().back());
    man.GetUndo()->EndGroup();
    ASSERT_NE(made, nullptr);
    man.Outdent(made);
    layout.Resync(made);
    man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    EXPECT_TRUE(layout.UpdateNumberWidths());
    EXPECT_EQ(layout.Columns().NumberWidth(0), top + 10);
    EXPECT_EQ(layout.Columns().NumberWidth(1), child);
    EXPECT_EQ(layout.LabelOf(made), "10.");
    // "None" moves every text left onto the number column.
    TNumberingTable none;
    layout.SetNumberingTable(none);
    for (int level = 0; level < 10; ++level)
        EXPECT_EQ(layout.Columns().TextX(level), layout.Columns().NumberX(level)) << level;
    EXPECT_EQ(layout.LabelOf(made), "");
    std::string why;
    EXPECT_TRUE(layout.CheckAgainstRecount(&why)) << why;
}

} // namespace
