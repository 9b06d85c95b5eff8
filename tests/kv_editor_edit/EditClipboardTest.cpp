// The clipboard commands, formatted text pasted as items, and copying to
// the Filing Cabinet.
#include "EditFixture.h"

#include "OutlineBlock.h"

using kv_test::EditFixture;
using kv_test::Plain;

namespace {

// Level and text of each item in pre-order, leaving out checks and expansion.
std::vector<std::string> Shape(EditFixture& f) {
    std::vector<std::string> shape;
    for (const kv_test::TItemState& item : f.Items())
        shape.push_back(std::to_string(item.level) + ":" + item.text);
    return shape;
}

std::string ClipboardText(const CKVClipboard& clipboard) {
    return TextOfBlock(clipboard.GetData(CKVClipboard::kText));
}

// Empties, fills and closes the clipboard in one session. With `rich`, a placeholder rich-text
// flavour is added; its content is never parsed, because the editor then asks the host for
// paragraphs.
void OfferText(CKVClipboard& clipboard, const std::string& text, bool rich = false) {
    clipboard.Empty();
    clipboard.SetData(CKVClipboard::kText, TextBlock(text));
    if (rich)
        clipboard.SetData(CKVClipboard::kRichText, TextBlock("{\\rtf1 x}"));
    clipboard.Close();
}

TEST(EditClipboard, PlainLinesBecomeItemsAfterTheFirstLinesItem) {
    EditFixture f(Plain({"0:X", "0:Y"}));
    // Caret at the end of "X".
    f.At(0, TextPos{1, 0});
    OfferText(f.clipboard, "one\r\ntwo\r\nthree");
    ASSERT_TRUE(f.Editor().IsEnabled(kv_edit::kPaste));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPaste));
    // The first pasted line joins the caret's item and each later line becomes a sibling at its
    // level, so three lines give one join and two new items. The caret ends after "three", at
    // column 5 of item 2.
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:Xone", "0:two", "0:three", "0:Y"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{2, TextPos{5, 0}}));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Paste\tCtrl+Z");
    EXPECT_EQ(f.LayoutMismatch(), "");
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:X", "0:Y"}));
    EXPECT_EQ(f.LayoutMismatch(), "");
}

TEST(EditClipboard, PastedTextReplacesTheSelectionInOneStep) {
    EditFixture f(Plain({"0:hello world"}));
    f.Select(0, TextPos{6, 0}, 0, TextPos{11, 0});
    OfferText(f.clipboard, "there");
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPaste));
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"hello there"}));
    // Deleting the selection and inserting the text form one undo group, undone together.
    EXPECT_EQ(f.History().GroupCount(), 1);
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"hello world"}));
}

TEST(EditClipboard, CutAndCopyOfTextInOneItem) {
    EditFixture f(Plain({"0:ab\r\ncd"}));
    // Copy is disabled with no selection.
    EXPECT_FALSE(f.Editor().IsEnabled(kv_edit::kCopy));
    f.Select(0, TextPos{1, 0}, 0, TextPos{1, 1});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCopy));
    EXPECT_EQ(ClipboardText(f.clipboard), "b\r\nc");
    // A selection within one item offers only text, no outline data.
    EXPECT_FALSE(f.clipboard.IsAvailable(CKVClipboard::kOutlineData));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCut));
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"ad"}));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo Cut\tCtrl+Z");
    // The caret is left where the cut text began.
    EXPECT_EQ(f.CaretPlace().second, (TextPos{1, 0}));
}

TEST(EditClipboard, ItemsOfASelectionTravelAsBlockAndText) {
    EditFixture f(Plain({"0:A", "0:B", "1:B1", "0:C"}));
    // The range ends at the start of B1, yet the copy carries B1 whole.
    f.Select(1, TextPos{}, 2, TextPos{});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCopy));
    EXPECT_TRUE(f.clipboard.IsAvailable(CKVClipboard::kOutlineData));
    EXPECT_EQ(ClipboardText(f.clipboard), "B\r\nB1\r\n");

    // Pasted after C: the block's items, levels kept relative to the first.
    f.At(3, TextPos{});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPaste));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:B", "1:B1", "0:C", "0:B", "1:B1"}));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo paste nodes\tCtrl+Z");
    EXPECT_EQ(f.CaretPlace().first, 3); // the caret stays
    EXPECT_EQ(f.LayoutMismatch(), "");

    // Cut of the selection: one step.
    f.Select(1, TextPos{}, 2, TextPos{});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCut));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:C", "0:B", "1:B1"}));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo cut nodes\tCtrl+Z");
    EXPECT_EQ(f.LayoutMismatch(), "");
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:B", "1:B1", "0:C", "0:B", "1:B1"}));
    EXPECT_EQ(f.LayoutMismatch(), "");
}

TEST(EditClipboard, ItemCommandsActOnTheMenuItem) {
    EditFixture f(Plain({"0:A", "0:B", "1:B1", "0:C"}));
    f.At(0, TextPos{});
    // The item commands act on the item set here, whatever the caret holds, and each use clears
    // it. The copy of B brings its child B1.
    f.Editor().SetMenuItem(f.Item(1));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCopyItem));
    EXPECT_EQ(ClipboardText(f.clipboard), "B\r\nB1\r\n");
    EXPECT_EQ(f.Editor().MenuItem(), nullptr); // used up

    f.Editor().SetMenuItem(f.Item(3));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPasteItem));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:B", "1:B1", "0:C", "0:B", "1:B1"}));
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{3, TextPos{}}));

    f.At(2, TextPos{1, 0}); // the caret inside what is cut
    f.Editor().SetMenuItem(f.Item(1));
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kCutItem));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:C", "0:B", "1:B1"}));
    // The caret was inside the cut child B1 and moves to the end of A, column 1, the item before
    // what was cut.
    EXPECT_EQ(f.CaretPlace(), (std::pair<int, TextPos>{0, TextPos{1, 0}}));
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo cut nodes\tCtrl+Z");
    EXPECT_EQ(f.LayoutMismatch(), "");
}

TEST(EditClipboard, FormattedTextAsksTheHostAndPastesLevels) {
    EditFixture f(Plain({"0:A", "1:A1", "0:Z"}));
    f.At(1, TextPos{});
    // Paragraphs indented 0, 720, 1440 and 720 twips read as these levels.
    f.host.formatted = {{0, "one"}, {1, "two"}, {2, "three\r\nmore"}, {1, "four"}};
    OfferText(f.clipboard, "one\r\ntwo\r\nthree\r\nfour", true);
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPaste));
    EXPECT_EQ(f.host.Count("formatted"), 1);
    // After the caret item A1, under its parent A.
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "1:A1", "1:one", "2:two", "3:three\r\nmore",
                                                   "2:four", "0:Z"}));
    // The pasted outline shows whole: its parents come open.
    EXPECT_EQ(f.Visible().size(), 7u);
    EXPECT_EQ(f.History().GroupCount(), 1);
    EXPECT_EQ(f.Editor().UndoMenuText(), "&Undo paste nodes\tCtrl+Z");
    EXPECT_EQ(f.LayoutMismatch(), "");
    // Saving and reopening gives the same items, so the pasted levels are stored as well.
    EXPECT_EQ(f.SavedAndReopened(), f.Items());
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "1:A1", "0:Z"}));

    // With the single-item preference on, the plain text goes in instead.
    f.Outline().SetPasteInSingleNode(true);
    f.At(2, TextPos{1, 0});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPaste));
    EXPECT_EQ(f.host.Count("formatted"), 1);
    EXPECT_EQ(f.Texts().back(), "Zone\r\ntwo\r\nthree\r\nfour");
}

// Rich text is offered but the host returns no paragraphs. The paste then fails outright, without
// falling back to the plain text, and records no undo group.
TEST(EditClipboard, NothingIsPastedWhenTheHostReadsNoParagraphs) {
    EditFixture f(Plain({"0:A"}));
    OfferText(f.clipboard, "x", true);
    EXPECT_FALSE(f.Editor().OnCommand(kv_edit::kPaste));
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(f.History().GroupCount(), 0);
}

TEST(EditClipboard, TenThousandLinesAreOneStep) {
    EditFixture f(Plain({"0:first", "0:last"}));
    std::string text;
    // Ends with "\r\n", so there are 10001 pieces, the last one empty.
    for (int i = 0; i < 10000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    OfferText(f.clipboard, text);
    f.At(0, TextPos{5, 0});
    ASSERT_TRUE(f.Editor().OnCommand(kv_edit::kPaste));
    EXPECT_EQ(f.Outline().GetTree().GetNodeCount(), 10002);
    EXPECT_EQ(f.History().GroupCount(), 1);
    // The host's whole-outline notice is never used; the layout keeps in step through per-item
    // notifications, as the empty mismatch shows.
    EXPECT_EQ(f.host.Count("OutlineChanged"), 0);
    EXPECT_EQ(f.LayoutMismatch(), "");
    f.Editor().OnCommand(kv_edit::kUndo);
    EXPECT_EQ(f.Texts(), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(f.LayoutMismatch(), "");
}

// A manager that counts its modified marks.
class CountingOutline : public COutlineMan {
public:
    // Counts only calls that set the mark, ignoring those that clear it.
    void SetModified(int modified) override { marks += modified != 0 ? 1 : 0; }
    int marks = 0;
};

// The cabinet is created with one empty item, which stays first. Copying B appends B and B1 after
// it. The source gets neither a modified mark nor a new undo group, while the cabinet is marked
// once and gets its own group of the cabinet-copy type.
TEST(EditClipboard, CopyToTheCabinetChangesOnlyTheCabinet) {
    EditFixture f(Plain({"0:A", "0:B", "1:B1", "0:C"}));
    CountingOutline cabinet;
    cabinet.Create(true);
    f.At(1, TextPos{});
    const int groups = f.History().GroupCount();
    ASSERT_TRUE(f.Editor().CopyToOutline(cabinet));
    EXPECT_EQ(f.host.Count("modified"), 0);
    EXPECT_EQ(f.History().GroupCount(), groups);
    EXPECT_EQ(cabinet.marks, 1);
    ASSERT_NE(cabinet.GetUndo()->GetUndoGroup(), nullptr);
    EXPECT_EQ(cabinet.GetUndo()->GetUndoGroup()->GetType(), kOpCopyToCabinet);
    std::vector<std::string> texts;
    for (CTreeNode* n = cabinet.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = cabinet.GetWalker().NextPreorder(n))
        texts.push_back(std::to_string(n->GetItem().m_level) + ":" +
                        std::string(n->GetItem().Text().GetText()));
    EXPECT_EQ(texts, (std::vector<std::string>{"0:", "0:B", "1:B1"}));

    // An editor marked as the cabinet itself refuses to copy into a cabinet.
    f.Editor().SetIsFilingCabinet(true);
    EXPECT_FALSE(f.Editor().IsEnabled(kv_edit::kCopyToCabinet));
    EXPECT_FALSE(f.Editor().CopyToOutline(cabinet));
    f.Editor().SetIsFilingCabinet(false);
    EXPECT_TRUE(f.Editor().IsEnabled(kv_edit::kCutToCabinet));
    ASSERT_TRUE(f.Editor().CutToOutline(cabinet));
    EXPECT_EQ(Shape(f), (std::vector<std::string>{"0:A", "0:C"}));
    // The cut appends B and B1 again, giving the empty item plus two copies of each: 5 items.
    EXPECT_EQ(cabinet.GetTree().GetNodeCount(), 5);
}

} // namespace
