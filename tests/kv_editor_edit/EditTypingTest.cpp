// Typing, line breaks and deletion in the editor, each checked on the tree,
// the caret, the undo history and the layout.
#include "EditFixture.h"

using kv_test::EditFixture;
using kv_test::Plain;

namespace {

// Copies the literals into strings so an expected list compares directly with what f.Texts()
// returns.
std::vector<std::string> S(std::initializer_list<const char*> texts) {
    return std::vector<std::string>(texts.begin(), texts.end());
}

// Typing "ab cd" makes two undo groups, split at the space: the first undo takes back " cd" and
// leaves the caret at column 2 after "ab", and the second empties the item. The menu texts name
// the step that undo or redo would take and drop the name when there is none.
TEST(EditTyping, WordsAreUndoSteps) {
    EditFixture f(Plain({"0:"}));
    f.Editor().Type("ab cd");
    EXPECT_EQ(f.Texts(), S({"ab cd"}));
    EXPECT_EQ(f.History().GroupCount(), 2);
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Typing\tCtrl+Z");
    EXPECT_EQ(f.Editor().RedoMenuText(), "&Redo\tCtrl+Y");

    // ASSERT rather than EXPECT: if undo does nothing, the checks on the text that follow would
    // only repeat the failure.
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kUndo));
    EXPECT_EQ(f.Texts(), S({"ab"}));
    EXPECT_EQ(f.CaretPlace().second, (TextPos{2, 0}));
    EXPECT_EQ(f.Editor().RedoMenuText(), "&Redo Typing\tCtrl+Y");
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kUndo));
    EXPECT_EQ(f.Texts(), S({""}));
    EXPECT_FALSE(f.Editor().IsEnabled(kv_edit::kUndo));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo\tCtrl+Z");

    // Both groups are redone in order, so the caret ends after all five bytes, at column 5.
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kRedo));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kRedo));
    EXPECT_EQ(f.Texts(), S({"ab cd"}));
    EXPECT_EQ(f.CaretPlace().second, (TextPos{5, 0}));
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// The literal is split after "\x01" so that "b" is not read into the hex escape; 0x01 and 0x1f are
// dropped, and only "b" lands at column 1, moving the caret to column 2.
TEST(EditTyping, ControlCharactersAreIgnoredAndTheCaretFollows) {
    EditFixture f(Plain({"0:ac"}));
    f.At(0, TextPos{1, 0});
    f.Editor().Type(std::string("\x01" "b\x1f", 3));
    EXPECT_EQ(f.Texts(), S({"abc"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{0, TextPos{2, 0}}));
    // At least one, since each accepted insertion may tell the host once.
    EXPECT_GE(f.host.Count("modified"), 1);
}

// One character outside the code page refuses the whole string: neither "a" nor "b" lands, the
// host is told once, and no undo group is opened.
TEST(EditTyping, UnmappableCharactersAreRefusedWhole) {
    EditFixture f(Plain({"0:x"}));
    f.At(0, TextPos{1, 0});
    f.Editor().TypeUnicode(u"a\u4e2db"); // one character Windows-1252 lacks
    EXPECT_EQ(f.Texts(), S({"x"}));
    EXPECT_EQ(f.host.Count("refused"), 1);
    EXPECT_EQ(f.History().GroupCount(), 0);

    // Both characters map, so two bytes follow "x" and the refusal count stays at 1.
    f.Editor().TypeUnicode(u"\u00e9\u20ac"); // e acute and the euro sign
    EXPECT_EQ(f.Texts(), S({"x\xe9\x80"}));
    EXPECT_EQ(f.host.Count("refused"), 1);
}

// With canEdit false on the host, every path is tried: typing, Enter and five commands. Neither
// the texts nor the history may change.
TEST(EditTyping, NothingChangesWhenTheOutlineCannotBeEdited) {
    EditFixture f(Plain({"0:abc", "0:def"}));
    f.host.canEdit = false;
    f.Editor().Type("x");
    f.Editor().Enter();
    for (int command : {kv_edit::kBackspace, kv_edit::kDelete, kv_edit::kNewItem,
                        kv_edit::kLineBreak, kv_edit::kDeleteItem})
        f.Editor().OnCommand(command);
    EXPECT_EQ(f.Texts(), S({"abc", "def"}));
    EXPECT_EQ(f.History().GroupCount(), 0);
}

// The overwrite pane entry is disabled until overwrite is on. At column 1 of "abc", "X" and "Y"
// replace "b" and "c", and "Z" then runs past the end, giving "aXYZ".
TEST(EditTyping, OverwriteReplacesBytesButNeverALineBreak) {
    EditFixture f(Plain({"0:abc"}));
    EXPECT_FALSE(f.Editor().IsEnabled(kv_edit::kPaneOverwrite));
    f.Editor().OnCommand(kv_edit::kOverwrite);
    ASSERT_TRUE(f.Editor().Overwrite());
    EXPECT_TRUE(f.Editor().IsChecked(kv_edit::kOverwrite));
    EXPECT_TRUE(f.Editor().IsEnabled(kv_edit::kPaneOverwrite));
    f.At(0, TextPos{1, 0});
    f.Editor().Type("XYZ");
    EXPECT_EQ(f.Texts(), S({"aXYZ"}));

    // The text is set on the item directly, so the layout is told by hand with OnTextChanged
    // before the caret is placed.
    f.Outline().GetTree().GetRoot()->GetFirstChild()->GetItem().Text().SetText("ab\r\ncd");
    f.Layout().OnTextChanged(f.Item(0), true);
    // Column 2 sits just before "\r\n": "Q" is inserted there, and the break stays.
    f.At(0, TextPos{2, 0});
    f.Editor().Type("Q");
    EXPECT_EQ(f.Texts(), S({"abQ\r\ncd"}));
    // ResetState also turns overwrite mode off.
    f.Editor().ResetState();
    EXPECT_FALSE(f.Editor().Overwrite());
}

// Enter splits the item at the caret; the caret goes to the new item's start.
TEST(EditTyping, EnterSplitsTheItem) {
    // Caret column and the two texts Enter must leave: column 6 is the end of "abcdef", giving an
    // empty new item, and column 0 gives an empty first item.
    struct Case {
        int col;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{2, "ab", "cdef"}, Case{6, "abcdef", ""}, Case{0, "", "abcdef"}}) {
        SCOPED_TRACE(c.col);
        EditFixture f(Plain({"0:abcdef", "0:next"}));
        f.At(0, TextPos{c.col, 0});
        f.Editor().Enter();
        EXPECT_EQ(f.Texts(), S({c.first, c.second, "next"}));
        EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{}}));
        EXPECT_EQ(f.LayoutMismatch(), "");
        // A single undo restores one item, so the split is one undo group.
        f.Editor().OnCommand(kv_edit::kUndo);
        EXPECT_EQ(f.Texts(), S({"abcdef", "next"}));
        EXPECT_EQ(f.LayoutMismatch(), "");
    }
}

// In overwrite mode Enter only moves the caret, from item 0 to the start of item 1. kLineBreak at
// the start of the last item leaves it there, and neither opens an undo group.
TEST(EditTyping, EnterInOverwriteModeMovesToTheNextLineStart) {
    EditFixture f(Plain({"0:abc", "0:def"}));
    f.Editor().ToggleOverwrite();
    f.At(0, TextPos{2, 0});
    f.Editor().Enter();
    EXPECT_EQ(f.Texts(), S({"abc", "def"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{}}));
    f.Editor().OnCommand(kv_edit::kLineBreak);
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{}}));
    EXPECT_EQ(f.History().GroupCount(), 0);
}

TEST(EditTyping, LineBreakAndTabGoIntoTheItem) {
    EditFixture f(Plain({"0:abcd"}));
    f.At(0, TextPos{2, 0});
    f.Editor().OnCommand(kv_edit::kLineBreak);
    EXPECT_EQ(f.Texts(), S({"ab\r\ncd"}));
    EXPECT_EQ(f.CaretPlace().second, (TextPos{0, 1}));
    f.Editor().OnCommand(kv_edit::kInsertTab);
    EXPECT_EQ(f.Texts(), S({"ab\r\n\tcd"}));
    EXPECT_EQ(f.History().GroupCount(), 2);
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// Delete at the end of an item's last line leaves the next item alone and opens no group.
TEST(EditTyping, DeleteJoinsParagraphsButNeverItems) {
    EditFixture f(Plain({"0:ab", "0:cd"}));
    f.At(0, TextPos{2, 0});
    f.Editor().OnCommand(kv_edit::kDelete);
    EXPECT_EQ(f.Texts(), S({"ab", "cd"}));
    EXPECT_EQ(f.History().GroupCount(), 0);

    f.Editor().OnCommand(kv_edit::kLineBreak); // "ab\r\n" with the caret on line 1
    f.At(0, TextPos{2, 0});
    f.Editor().OnCommand(kv_edit::kDelete);
    EXPECT_EQ(f.Texts(), S({"ab", "cd"}));
    // Delete at column 0 removes "a", and the caret stays at the start.
    f.At(0, TextPos{0, 0});
    f.Editor().OnCommand(kv_edit::kDelete);
    EXPECT_EQ(f.Texts(), S({"b", "cd"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{0, TextPos{}}));
}

TEST(EditTyping, BackspaceDeletesBytesBreaksAndJoinsItems) {
    EditFixture f(Plain({"0:ab", "0:c\r\nd"}));
    f.At(1, TextPos{0, 1});
    f.Editor().OnCommand(kv_edit::kBackspace); // the line break
    EXPECT_EQ(f.Texts(), S({"ab", "cd"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{1, 0}}));
    f.Editor().OnCommand(kv_edit::kBackspace); // a byte
    EXPECT_EQ(f.Texts(), S({"ab", "d"}));
    f.Editor().OnCommand(kv_edit::kBackspace); // the join
    EXPECT_EQ(f.Texts(), S({"abd"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{0, TextPos{2, 0}}));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Backspace\tCtrl+Z");
    EXPECT_EQ(f.LayoutMismatch(), "");

    // Only the join is undone; the earlier two deletions stay.
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Texts(), S({"ab", "d"}));
    EXPECT_EQ(f.LayoutMismatch(), "");
    f.At(0, TextPos{});
    f.Editor().OnCommand(kv_edit::kBackspace); // first item: nothing to join
    EXPECT_EQ(f.Texts(), S({"ab", "d"}));
}

// Backspace at the start of an item that has children will not join it to the item above. The host
// gets one "230" message, and the tree, the group count and the modified count all stay as they
// were.
TEST(EditTyping, BackspaceRefusesToJoinAParent) {
    EditFixture f(Plain({"0:a", "0:parent", "1:child"}));
    const std::vector<kv_test::TItemState> before = f.Items();
    const int groups = f.History().GroupCount();
    f.At(1, TextPos{});
    f.Editor().OnCommand(kv_edit::kBackspace);
    EXPECT_EQ(f.host.Count("230"), 1);
    EXPECT_EQ(f.Items(), before);
    EXPECT_EQ(f.History().GroupCount(), groups);
    EXPECT_EQ(f.host.Count("modified"), 0);
}

// A caret at the end removes "world"; trailing spaces go together with the word before them; the
// punctuation run "+=" goes as one word; and at column 4 of "one two", just past the space, "one "
// goes.
TEST(EditTyping, CtrlBackspaceDeletesThePreviousWord) {
    struct Case {
        const char* text;
        int col;
        const char* after;
    };
    for (const Case& c : {Case{"hello world", 11, "hello "}, Case{"hello world  ", 13, "hello "},
                          Case{"a+=b", 3, "ab"}, Case{"one two", 4, "two"}}) {
        SCOPED_TRACE(c.text);
        EditFixture f(Plain({std::string("0:") + c.text}));
        f.At(0, TextPos{c.col, 0});
        f.Editor().OnCommand(kv_edit::kDeleteWordBack);
        EXPECT_EQ(f.Texts(), S({c.after}));
    }
    // At the item's start it is Backspace: a join.
    EditFixture f(Plain({"0:ab", "0:cd"}));
    f.At(1, TextPos{});
    f.Editor().OnCommand(kv_edit::kDeleteWordBack);
    EXPECT_EQ(f.Texts(), S({"abcd"}));
}

// The selection runs from the start of "b" to column 1 of "c", so it covers b, its child b1 and c.
TEST(EditTyping, ReplacingItemsAsksFirst) {
    EditFixture f(Plain({"0:a", "0:a2", "0:b", "1:b1", "0:c", "0:d"}));
    const std::vector<kv_test::TItemState> before = f.Items();
    f.Select(2, TextPos{}, 4, TextPos{1, 0});
    ASSERT_TRUE(f.Caret().IsMultiItem());

    // With confirm false, Type and Delete each ask once, so there are two "247" prompts and
    // nothing changes.
    f.host.confirm = false;
    f.Editor().Type("x");
    f.Editor().OnCommand(kv_edit::kDelete);
    EXPECT_EQ(f.host.Count("247"), 2);
    EXPECT_EQ(f.Items(), before);
    EXPECT_EQ(f.History().GroupCount(), 0);

    // With confirm true, two typed bytes still ask only once; b, b1 and c go, and "xy" joins "a2",
    // leaving the caret at column 4.
    f.host.confirm = true;
    f.Editor().Type("xy");
    EXPECT_EQ(f.host.Count("247"), 3); // once for the whole text
    // The items go; the text lands where they were, at the end of the item
    // before them (not at the top of the outline).
    EXPECT_EQ(f.Texts(), S({"a", "a2xy", "d"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{1, TextPos{4, 0}}));
    EXPECT_EQ(f.LayoutMismatch(), "");
    // One undo brings back all three items and the text.
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Items(), before);
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// Children of deleted items that were not selected stay, under the item
// before the selection; its other children show or hide with them.
TEST(EditTyping, KeptChildrenKeepTheLayoutInStep) {
    {
        // A is collapsed, so the shown items are A, B, C and C1 at indexes 0 to 3. Deleting B and
        // C moves C1 under A ahead of A1, and A opens, so three items show.
        SCOPED_TRACE("kept under a collapsed item, which opens");
        EditFixture f(Plain({"0:A", "1:A1", "0:B", "0:C", "1:C1"}));
        f.At(0, TextPos{});
        f.Editor().OnCommand(kv_edit::kCollapse);
        f.Select(1, TextPos{}, 2, TextPos{}); // B and C, not C1
        ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kBackspace));
        EXPECT_EQ(f.Texts(), S({"A", "C1", "A1"}));
        EXPECT_EQ(f.Visible().size(), 3u);
        EXPECT_EQ(f.LayoutMismatch(), "");
        f.Editor().OnCommand(kv_edit::kUndo);
        EXPECT_EQ(f.Texts(), S({"A", "A1", "B", "C", "C1"}));
        EXPECT_EQ(f.LayoutMismatch(), "");
    }
    {
        // Indexes 2, 4 and 6 are B1, C1 and D1, all checked and hidden once SetShowChecked(0) is
        // set. The shown items are then A, B, C and D, so indexes 2 and 3 select C and D.
        SCOPED_TRACE("kept while hidden as checked, under an item that closes");
        std::vector<kvtool::PlainItem> items =
            Plain({"0:A", "1:B", "2:B1", "1:C", "2:C1", "0:D", "1:D1"});
        items[2].checked = items[4].checked = items[6].checked = true;
        EditFixture f(items);
        f.Outline().SetShowChecked(0);
        f.Layout().Rebuild();
        f.Select(2, TextPos{}, 3, TextPos{}); // C and D
        ASSERT_TRUE(f.Caret().IsMultiItem());
        ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCut));
        EXPECT_EQ(f.LayoutMismatch(), "");
        f.Editor().OnCommand(kv_edit::kUndo);
        EXPECT_EQ(f.LayoutMismatch(), "");
    }
}

// Removing every item leaves one empty item with the caret at its start, all in one undo group;
// undo restores both items exactly.
TEST(EditTyping, DeletingEveryItemLeavesOneEmptyItemThatUndoTakesBack) {
    EditFixture f(Plain({"0:a", "0:b"}));
    const std::vector<kv_test::TItemState> before = f.Items();
    f.Select(0, TextPos{}, 1, TextPos{1, 0});
    f.Editor().OnCommand(kv_edit::kBackspace);
    EXPECT_EQ(f.Texts(), S({""}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{0, TextPos{}}));
    EXPECT_EQ(f.History().GroupCount(), 1);
    EXPECT_EQ(f.LayoutMismatch(), "");
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Items(), before);
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// The selection over "world" is replaced by the typed word, and one Backspace removes the selected
// "hello ".
TEST(EditTyping, SelectedTextIsReplaced) {
    EditFixture f(Plain({"0:hello world"}));
    f.Select(0, TextPos{6, 0}, 0, TextPos{11, 0});
    f.Editor().Type("there");
    EXPECT_EQ(f.Texts(), S({"hello there"}));
    f.Select(0, TextPos{0, 0}, 0, TextPos{6, 0});
    f.Editor().OnCommand(kv_edit::kBackspace);
    EXPECT_EQ(f.Texts(), S({"there"}));
}

} // namespace
