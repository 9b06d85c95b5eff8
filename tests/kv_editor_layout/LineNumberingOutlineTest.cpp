// Number widths fed by the outline manager's level marks and its
// "level mark grew" notification, as the view wires them.
#include "LineNumbering.h"

#include "FixedTextMeasurer.h"
#include "ItemLabel.h"
#include "OutlineMan.h"
#include "TextFont.h"

#include <gtest/gtest.h>

namespace {

// Only the level-mark-grew notification reaches the numbering, marking that level dirty. The table
// is the numeric preset with a "." divider, measured on a device 8 pixels a byte.
class NumberedOutline : public ::testing::Test {
protected:
    NumberedOutline() {
        outline.Create(true);
        outline.SetNotify(&NumberedOutline::Receive, this);
        outline.EnableNotify(true);
        numbering.SetTable({PresetSchemes(kPresetNumeric), '.'});
        numbering.MeasureFont(device, font);
    }
    static void Receive(void* context, int code, uintptr_t argument) {
        if (code == kNotifyLevelMarkGrew)
            static_cast<NumberedOutline*>(context)->numbering.MarkDirty(static_cast<int>(argument));
    }
    // The creation is wrapped in its own undo group and followed by the manager's after-change
    // pass for that group, so level marks update as after a real edit.
    CTreeNode* Create(CTreeNode* after) {
        outline.GetUndo()->BeginGroup(kOpCreateNode, false);
        CTreeNode* node = outline.CreateItem(after);
        outline.GetUndo()->EndGroup();
        outline.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
        return node;
    }
    // Does the same for any operation: one undo group of the given type around the callable, then
    // the after-change pass.
    template <class Fn> void Op(int type, Fn fn) {
        outline.GetUndo()->BeginGroup(type, false);
        fn();
        outline.GetUndo()->EndGroup();
        outline.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    }
    // Reads the widest mark of each level and recomputes every level width into widths.
    void Measure() {
        std::array<int32_t, kNumberingLevels> marks{};
        for (int level = 0; level < kNumberingLevels; ++level)
            marks[static_cast<size_t>(level)] = outline.GetLevelMark(level).widest;
        numbering.MeasureLevelWidths(device, font, marks, widths);
    }

    COutlineMan outline;
    CFixedTextMeasurer device{8};
    CTextFont font;
    CLineNumbering numbering;
    std::array<int32_t, kNumberingLevels> widths{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The outline starts with one item, and the loop adds seven more, giving eight. Nine top-level
// items need one digit: 8 pixels for the digit, 8 for the divider and 8 for the gap, 24 in all.
// The tenth needs two digits, so level 0 grows by 8 to 32, while no other level turns dirty or
// changes.
TEST_F(NumberedOutline, TheTenthItemWidensItsLevelAndRewrapsNoOther) {
    CTreeNode* last = nullptr;
    for (int i = 1; i < 8; ++i)
        last = Create(nullptr);
    outline.GetUndo()->BeginGroup(kOpIndent, false);
    outline.Indent(Create(last)); // a child of the eighth item
    outline.GetUndo()->EndGroup();
    Create(nullptr); // nine top-level items
    outline.RenumberAll();
    Measure();
    // Cleared so that only the tenth creation can mark a level dirty.
    numbering.ClearDirty();
    const std::array<int32_t, kNumberingLevels> before = widths;
    EXPECT_EQ(before[0], 8 + 8 + 8) << "one digit, the divider, the gap";

    Create(nullptr); // the tenth top-level item
    EXPECT_TRUE(numbering.IsDirty(0));
    Measure();
    EXPECT_EQ(widths[0], before[0] + 8);
    for (int level = 1; level < kNumberingLevels; ++level) {
        EXPECT_FALSE(numbering.IsDirty(level)) << "level " << level;
        EXPECT_EQ(widths[static_cast<size_t>(level)], before[static_cast<size_t>(level)]);
    }
}

// The outline's own first item and two more are top-level. child1 and child2 are each indented
// once under the third, and grandchild twice, under child2. The legal preset joins every level's
// number, the mixed one shows only the item's own level, and the none preset and a null node both
// give an empty label.
TEST_F(NumberedOutline, ItemLabelsFollowTheTreeAndItsEdits) {
    CTreeNode* first = outline.GetTree().GetRoot()->GetFirstChild();
    Create(nullptr);
    CTreeNode* third = Create(nullptr);
    CTreeNode* child1 = Create(nullptr);
    Op(kOpIndent, [&] { outline.Indent(child1); });
    CTreeNode* child2 = Create(nullptr);
    Op(kOpIndent, [&] { outline.Indent(child2); });
    CTreeNode* grandchild = Create(nullptr);
    Op(kOpIndent, [&] { outline.Indent(grandchild); });
    Op(kOpIndent, [&] { outline.Indent(grandchild); });
    ASSERT_EQ(child2->GetItem().m_level, 1);
    ASSERT_EQ(grandchild->GetItem().m_level, 2);

    const TNumberingTable legal{PresetSchemes(kPresetLegal), '.'};
    EXPECT_EQ(BuildItemLabel(outline, third, legal), "3.");
    EXPECT_EQ(BuildItemLabel(outline, child2, legal), "3.2.");
    EXPECT_EQ(BuildItemLabel(outline, grandchild, legal), "3.2.1.");
    const TNumberingTable mixed{PresetSchemes(kPresetMixed), ')'};
    EXPECT_EQ(BuildItemLabel(outline, third, mixed), "III)");
    EXPECT_EQ(BuildItemLabel(outline, child2, mixed), "B)");
    EXPECT_EQ(BuildItemLabel(outline, grandchild, mixed), "1)");
    EXPECT_EQ(BuildItemLabel(outline, third, {PresetSchemes(kPresetNone), '.'}), "");
    EXPECT_EQ(BuildItemLabel(outline, nullptr, legal), "");

    // Deleting the first item renumbers what follows it.
    Op(kOpDeleteNode, [&] { outline.DeleteItem(first); });
    // With the first item gone, the third becomes the second, and its descendants' labels follow.
    EXPECT_EQ(BuildItemLabel(outline, child2, legal), "2.2.");
    EXPECT_EQ(BuildItemLabel(outline, grandchild, legal), "2.2.1.");
}

} // namespace
