// The item commands: what each does to the tree, the name of its undo step,
// and that undo restores the outline and the layout.
#include "EditFixture.h"

using kv_test::EditFixture;
using kv_test::Plain;

namespace {

// All items start expanded, so visible indices match tree order: A 0, B 1, B1 2, B2 3, C 4.
const std::vector<std::string> kOutline = {"0:A", "0:B", "1:B1", "1:B2", "0:C"};

std::vector<std::string> Shape(EditFixture& f) {
    std::vector<std::string> shape;
    for (const kv_test::TItemState& item : f.Items())
        shape.push_back(std::to_string(item.level) + ":" + item.text);
    return shape;
}

struct Row {
    const char* name;
    int command;
    size_t caretItem;
    std::vector<std::string> after;
    const char* undoText;
    // Visible index of the caret's item after the command.
    int caretAfter; // visible index of the caret's item afterwards
};

// A fresh fixture per row, the caret at column 1 of the row's item. A new item goes after a leaf
// or becomes the first child of an expanded parent. Duplicate copies B's subtree after it, leaving
// the caret on the original B. Deleting B takes its children, so the caret goes to A. Indenting B
// carries its children a level deeper. Moving C up places it before B's whole subtree, and moving
// A down places it after that subtree.
TEST(EditItemCommands, TableOfCommands) {
    const std::vector<Row> rows = {
        {"new item after a leaf", kv_edit::kNewItem, 0,
         {"0:A", "0:", "0:B", "1:B1", "1:B2", "0:C"}, "&Undo Create node\tCtrl+Z", 1},
        {"new item under an expanded parent", kv_edit::kNewItem, 1,
         {"0:A", "0:B", "1:", "1:B1", "1:B2", "0:C"}, "&Undo Create node\tCtrl+Z", 2},
        {"duplicate (a step without a name)", kv_edit::kDuplicateItem, 1,
         {"0:A", "0:B", "1:B1", "1:B2", "0:B", "1:B1", "1:B2", "0:C"}, "&Undo\tCtrl+Z", 1},
        {"delete item", kv_edit::kDeleteItem, 1, {"0:A", "0:C"}, "&Undo Delete node\tCtrl+Z", 0},
        {"indent (Tab)", kv_edit::kTabIndent, 4, {"0:A", "0:B", "1:B1", "1:B2", "1:C"},
         "&Undo Indent node\tCtrl+Z", 4},
        {"indent (Alt+Right)", kv_edit::kMoveRight, 1, {"0:A", "1:B", "2:B1", "2:B2", "0:C"},
         "&Undo Indent node\tCtrl+Z", 1},
        {"outdent", kv_edit::kMoveLeft, 3, {"0:A", "0:B", "1:B1", "0:B2", "0:C"},
         "&Undo Outdent node\tCtrl+Z", 3},
        {"move up", kv_edit::kMoveUp, 4, {"0:A", "0:C", "0:B", "1:B1", "1:B2"},
         "&Undo Move up\tCtrl+Z", 1},
        {"move down", kv_edit::kMoveDown, 0, {"0:B", "1:B1", "1:B2", "0:A", "0:C"},
         "&Undo Move down\tCtrl+Z", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditFixture f(Plain(kOutline));
        const std::vector<kv_test::TItemState> before = f.Items();
        f.At(row.caretItem, TextPos{1, 0});
        ASSERT_TRUE(f.Editor().IsEnabled(row.command));
        ASSERT_TRUE(f.Editor().OnCommand(row.command));
        EXPECT_EQ(Shape(f), row.after);
        EXPECT_EQ(f.Editor().UndoMenuText(), row.undoText);
        EXPECT_EQ(f.CaretPlace().first, row.caretAfter);
        EXPECT_FALSE(f.Caret().HasSelection());
        EXPECT_EQ(f.LayoutMismatch(), "");
        EXPECT_GE(f.host.Count("modified"), 1);

        ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kUndo));
        // Undo restores every item state, checks and expansion included, not just the shape.
        EXPECT_EQ(f.Items(), before);
        EXPECT_EQ(f.LayoutMismatch(), "");
        ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kRedo));
        EXPECT_EQ(Shape(f), row.after);
        EXPECT_EQ(f.LayoutMismatch(), "");
        // After redo, saving and reopening gives the same items.
        EXPECT_EQ(f.SavedAndReopened(), f.Items());
    }
}

TEST(EditItemCommands, DisabledWhereTheItemCannotMove) {
    struct Case {
        int command;
        size_t caretItem;
    };
    // A is first and at level 0, so it cannot be outdented, moved up or indented. C is last, so it
    // cannot move down. B1 cannot be outdented while B2 follows it, unlike B2 in the table. B is
    // already expanded, and A has no children to collapse.
    for (const Case& c : {Case{kv_edit::kMoveLeft, 0}, Case{kv_edit::kMoveUp, 0},
                          Case{kv_edit::kMoveRight, 0}, Case{kv_edit::kMoveDown, 4},
                          Case{kv_edit::kMoveLeft, 2}, Case{kv_edit::kExpand, 1},
                          Case{kv_edit::kCollapse, 0}}) {
        SCOPED_TRACE(c.command);
        EditFixture f(Plain(kOutline));
        f.At(c.caretItem, TextPos{});
        EXPECT_FALSE(f.Editor().IsEnabled(c.command));
        EXPECT_FALSE(f.Editor().OnCommand(c.command));
        // A refused command leaves no undo group.
        EXPECT_EQ(f.History().GroupCount(), 0);
    }
}

TEST(EditItemCommands, ItemCommandsNeedASingleItem) {
    EditFixture f(Plain(kOutline));
    f.Select(0, TextPos{}, 1, TextPos{});
    ASSERT_TRUE(f.Caret().IsMultiItem());
    // With a selection over two items the single-item commands are off. Copy, Delete and Overwrite
    // still act on the selection.
    for (int command : {kv_edit::kNewItem, kv_edit::kDuplicateItem, kv_edit::kDeleteItem,
                        kv_edit::kMoveDown, kv_edit::kInsertDate, kv_edit::kCopyItem,
                        kv_edit::kPaste})
        EXPECT_FALSE(f.Editor().IsEnabled(command)) << command;
    EXPECT_TRUE(f.Editor().IsEnabled(kv_edit::kCopy));
    EXPECT_TRUE(f.Editor().IsEnabled(kv_edit::kDelete));
    EXPECT_TRUE(f.Editor().IsEnabled(kv_edit::kOverwrite));
}

TEST(EditItemCommands, CollapseAndExpandAreNoUndoSteps) {
    EditFixture f(Plain(kOutline));
    f.At(1, TextPos{1, 0});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCollapse));
    // Collapsing B hides B1 and B2: 5 visible become 3.
    EXPECT_EQ(f.Visible().size(), 3u);
    EXPECT_EQ(f.LayoutMismatch(), "");
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{1, 0}}));
    EXPECT_TRUE(f.Editor().IsEnabled(kv_edit::kExpand));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kExpand));
    EXPECT_EQ(f.Visible().size(), 5u);
    EXPECT_EQ(f.LayoutMismatch(), "");
    // Collapse and expand record nothing in the history.
    EXPECT_EQ(f.History().GroupCount(), 0);
}

TEST(EditItemCommands, IndentUnderACollapsedItemShowsItsChildren) {
    EditFixture f(Plain(kOutline));
    f.At(1, TextPos{});
    f.Editor().OnCommand(kv_edit::kCollapse);
    f.At(2, TextPos{}); // C
    // Indenting C puts it under the collapsed B, and B is opened so that C stays in view at index
    // 4.
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kTabIndent));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:B", "1:B1", "1:B2", "1:C"}));
    EXPECT_EQ(f.Visible().size(), 5u);
    EXPECT_EQ(f.CaretPlace().first, 4);
    EXPECT_EQ(f.LayoutMismatch(), "");
}

TEST(EditItemCommands, ABulletClickTogglesAndACheckboxClickIsOneStep) {
    EditFixture f(Plain(kOutline));
    CTreeNode* b = f.Item(1);
    // Expansion toggles on any item with children, whatever holds the caret; A, which has no
    // children, returns false.
    ASSERT_TRUE(f.Editor().ToggleExpandAt(b));
    EXPECT_EQ(f.Visible().size(), 3u);
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{}}));
    ASSERT_TRUE(f.Editor().ToggleExpandAt(b));
    EXPECT_EQ(f.Visible().size(), 5u);
    EXPECT_FALSE(f.Editor().ToggleExpandAt(f.Item(0))); // no children
    EXPECT_EQ(f.LayoutMismatch(), "");

    // A check is an undo step, and the caret moves to the start of the checked item.
    ASSERT_TRUE(f.Editor().ToggleCheckAt(f.Item(2)));
    EXPECT_TRUE(f.Item(2)->GetItem().m_checked);
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Check/Uncheck node\tCtrl+Z");
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{2, TextPos{}}));
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_FALSE(f.Item(2)->GetItem().m_checked);
}

TEST(EditItemCommands, CheckingAHiddenItemMovesTheCaretBefore) {
    EditFixture f(Plain(kOutline));
    // Checked items are now hidden; the layout is rebuilt for the new setting before the caret is
    // placed.
    f.Outline().SetShowChecked(0);
    f.Layout().Rebuild();
    f.At(2, TextPos{1, 0});
    ASSERT_TRUE(f.Editor().ToggleCheckAt(f.Item(2))); // B1 leaves the display
    EXPECT_EQ(f.Visible().size(), 4u);
    EXPECT_EQ(f.LayoutMismatch(), "");
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{1, 0}})); // end of B
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Visible().size(), 5u);
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// Collapsing recorded no undo group, so this undo reverts the typing in B1. The collapsed parent
// opens again so the restored text and caret at column 2 are visible.
TEST(EditItemCommands, UndoIntoACollapsedParentShowsIt) {
    EditFixture f(Plain(kOutline));
    f.At(2, TextPos{2, 0});
    f.Editor().Type("x"); // B1x
    f.At(1, TextPos{});
    f.Editor().OnCommand(kv_edit::kCollapse);
    ASSERT_EQ(f.Visible().size(), 3u);
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Visible().size(), 5u);
    EXPECT_EQ(f.Texts()[2], "B1");
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{2, TextPos{2, 0}}));
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// Deleting the only top-level item, with its child, leaves one empty item rather than an empty
// outline. Undo brings back both items.
TEST(EditItemCommands, DeletingTheOnlyItemLeavesAnEmptyOne) {
    EditFixture f(Plain({"0:only", "1:child"}));
    f.At(0, TextPos{2, 0});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kDeleteItem));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{0, TextPos{}}));
    EXPECT_EQ(f.LayoutMismatch(), "");
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:only", "1:child"}));
    EXPECT_EQ(f.LayoutMismatch(), "");
}

TEST(EditItemCommands, InsertDateAndTimeAreTheirOwnSteps) {
    EditFixture f(Plain({"0:at "}));
    f.At(0, TextPos{3, 0});
    // Each insertion kind is its own named step.
    ASSERT_TRUE(f.Editor().InsertString(kOpInsertDate, "13/12/2026"));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Insert date\tCtrl+Z");
    ASSERT_TRUE(f.Editor().InsertString(kOpInsertTime, " 07:30"));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Insert time\tCtrl+Z");
    EXPECT_EQ(f.Texts()[0], "at 13/12/2026 07:30");
    // "at " + "13/12/2026" + " 07:30" is 3 + 10 + 6 = 19 characters, and the caret is after the
    // last.
    EXPECT_EQ(f.CaretPlace().second, (TextPos{19, 0}));
    // InsertString refuses the plain typing kind.
    EXPECT_FALSE(f.Editor().InsertString(kOpTyping, "x"));
}

} // namespace
