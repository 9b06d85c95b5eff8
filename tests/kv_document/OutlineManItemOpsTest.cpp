// The item operations beyond the basic edits, and the step after each change:
// duplicate, sort, delete checked, uncheck all, automatic checking, find,
// ordinals and level marks, headings, join, notes, drawings, EnsureItem.
#include "DibTestUtil.h"
#include "OutlineFixtures.h"

#include <string>
#include <vector>

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::TreeState;

namespace {

struct NotifyLog {
    std::vector<std::pair<int, uintptr_t>> seen;
    static void Receive(void* context, int code, uintptr_t argument) {
        static_cast<NotifyLog*>(context)->seen.emplace_back(code, argument);
    }
    int Count(int code) const {
        int n = 0;
        for (const auto& s : seen)
            n += s.first == code ? 1 : 0;
        return n;
    }
};

class OutlineManItemOpsTest : public kv_test::OutlineManFixture {
protected:
    void OpenTree(const std::vector<FixtureRow>& rows) {
        const std::string path = m_dir / "ops.kvo";
        kv_test::WriteFixture(path, rows);
        ASSERT_TRUE(m_man.Open(path.c_str()));
        m_man.SetNotify(&NotifyLog::Receive, &m_log);
        m_man.EnableNotify(true);
    }
    // The item with this text (the first in pre-order).
    CTreeNode* Item(const std::string& text) {
        for (CTreeNode* n = Node(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n))
            if (text == n->GetItem().Text().GetText().c_str())
                return n;
        return nullptr;
    }
    // Texts in pre-order, with a level prefix: "0a 1b".
    std::string Shape() {
        std::string out;
        for (const ItemState& s : TreeState(m_man))
            out += (out.empty() ? "" : " ") + std::to_string(s.level) + s.text;
        return out;
    }
    std::string Checks() {
        std::string out;
        for (const ItemState& s : TreeState(m_man))
            out += s.checked ? 'x' : '-';
        return out;
    }
    // One recorded user operation as the views run it.
    template <class Fn> void Op(int type, Fn fn) {
        m_man.GetUndo()->BeginGroup(type, false);
        fn();
        m_man.GetUndo()->EndGroup();
        m_man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
    }
    bool Undo() { return m_man.Undo(m_caret, m_pos); }
    bool Redo() { return m_man.Redo(m_caret, m_pos); }
    int LastGroupSize() { return m_man.GetUndo()->GetUndoGroup()->GetSize(); }

    NotifyLog m_log;
    CTreeNode* m_caret = nullptr;
    TextPos m_pos;
};

TEST_F(OutlineManItemOpsTest, DuplicateCopiesTheSubtreeRightAfterWithIdsZero) {
    OpenTree({{0, "a", 1, false, "na"}, {1, "b", 2}, {2, "c", 3, true}, {1, "d", 4}, {0, "e", 5}});
    const auto before = TreeState(m_man);
    CTreeNode* copy = nullptr;
    Op(kOpDuplicate, [&] { copy = m_man.Duplicate(Item("a")); });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, Item("a")->GetNextSibling());
    EXPECT_EQ(TreeState(m_man), (std::vector<ItemState>{{0, "a", "na", false, 1},
                                                        {1, "b", "", false, 2},
                                                        {2, "c", "", true, 3},
                                                        {1, "d", "", false, 4},
                                                        {0, "a", "na", false, 0},
                                                        {1, "b", "", false, 0},
                                                        {2, "c", "", true, 0},
                                                        {1, "d", "", false, 0},
                                                        {0, "e", "", false, 5}}));
    EXPECT_EQ(LastGroupSize(), 4); // one creation record per copy
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 9u);
    const std::string path = m_dir / "ops.kvo";
    ASSERT_TRUE(m_man.Save(path.c_str())) << testing::PrintToString(m_reporter.messages);
    EXPECT_EQ(kv_test::FileState(path), TreeState(m_man));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    EXPECT_TRUE(m_man.GetDatabase()->GetDeletedItems().Ids().empty());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(TreeState(m_man)[4], (ItemState{0, "a", "na", false, 0}));
}

TEST_F(OutlineManItemOpsTest, SortOrdersTextsCaseBlindAndDescendingIsTheReverse) {
    struct Case {
        const char* item; // null for the top level
        bool ascending;
        bool recursive;
        const char* shape;
    };
    const Case cases[] = {
        {nullptr, true, true, "0apple 1Fig 1kiwi 0Banana 0cherry 1date 1Elder"},
        {nullptr, false, true, "0cherry 1Elder 1date 0Banana 0apple 1kiwi 1Fig"},
        {nullptr, true, false, "0apple 1kiwi 1Fig 0Banana 0cherry 1Elder 1date"},
        {"cherry", true, true, "0cherry 1date 1Elder 0Banana 0apple 1kiwi 1Fig"},
        {"cherry", false, false, "0cherry 1Elder 1date 0Banana 0apple 1kiwi 1Fig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item ? c.item : "(top)") + (c.ascending ? " asc" : " desc"));
        OpenTree({{0, "cherry"},
                  {1, "Elder"},
                  {1, "date"},
                  {0, "Banana"},
                  {0, "apple"},
                  {1, "kiwi"},
                  {1, "Fig"}});
        m_man.Sort(c.item ? Item(c.item) : nullptr, c.ascending, c.recursive);
        EXPECT_EQ(Shape(), c.shape);
        EXPECT_FALSE(m_man.GetUndo()->CanUndo()); // sorting records nothing
        // Ordinals follow the new order.
        EXPECT_EQ(m_man.GetOrdinal(m_man.GetTree().GetRoot()->GetLastChild()), 2);
    }
}

TEST_F(OutlineManItemOpsTest, DeleteCheckedTakesDescendantsAndUndoBringsThemBack) {
    OpenTree({{0, "a", 1},
              {1, "b", 2, true},
              {2, "c", 3},
              {1, "d", 4},
              {0, "e", 5, true},
              {0, "f", 6},
              {1, "g", 7, true}});
    const auto before = TreeState(m_man);
    Op(kOpDeleteChecked, [&] { m_man.DeleteChecked(); });
    EXPECT_EQ(Shape(), "0a 1d 0f");
    EXPECT_EQ(LastGroupSize(), 4); // b, c, e, g
    EXPECT_EQ(m_man.GetOrdinal(Item("d")), 0);
    EXPECT_EQ(m_man.GetOrdinal(Item("f")), 1);
    std::vector<uint32_t> ids = m_man.GetDatabase()->GetDeletedItems().Ids();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 5, 7}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    EXPECT_TRUE(m_man.GetDatabase()->GetDeletedItems().Ids().empty());
}

TEST_F(OutlineManItemOpsTest, UncheckAllRecordsOneCheckPerCheckedItem) {
    OpenTree({{0, "a", 1, true}, {1, "b", 2, true}, {0, "c", 3}, {0, "d", 4, true}});
    m_man.SetShowChecked(0);
    Op(kOpUncheckAll, [&] { m_man.UncheckAll(); });
    EXPECT_EQ(Checks(), "----");
    EXPECT_EQ(LastGroupSize(), 3);
    // Everything shows again and is numbered.
    EXPECT_EQ(m_man.GetOrdinal(Item("d")), 2);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Checks(), "xx-x");
    EXPECT_EQ(m_man.GetOrdinal(Item("c")), 0);
}

// Automatic checking: after each operation a parent is checked exactly when
// all its children are, up the ancestors, unless the user set its mark.
TEST_F(OutlineManItemOpsTest, AutoCheckingFollowsTheChildren) {
    struct Case {
        const char* name;
        bool autoChecking;
        const char* toggle;   // toggled by the user
        const char* remove;   // or deleted
        const char* expected; // marks of a b c d e after (d's place '-' once deleted)
    };
    // a { b { c, d }, e }: c and e checked.
    const Case cases[] = {
        {"checking the last child checks parent and grandparent", true, "d", nullptr, "xxxxx"},
        {"off: nothing follows", false, "d", nullptr, "--xxx"},
        {"deleting the last unchecked child", true, nullptr, "d", "xxx-x"},
        {"unchecking a child leaves an unchecked parent alone", true, "e", nullptr, "--x--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTree({{0, "a"}, {1, "b"}, {2, "c", 0, true}, {2, "d"}, {1, "e", 0, true}});
        m_man.SetAutoChecking(c.autoChecking);
        if (c.toggle != nullptr)
            Op(kOpCheck, [&] { m_man.ToggleCheck(Item(c.toggle)); });
        else
            Op(kOpDeleteNode, [&] { m_man.DeleteItem(Item(c.remove)); });
        std::string marks = Checks();
        if (c.remove != nullptr)
            marks.insert(3, "-");
        EXPECT_EQ(marks, c.expected);
        EXPECT_EQ(LastGroupSize(), 1); // automatic marks record nothing
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Checks(), "--x-x");
    }
}

// Undoing the unchecking of the last unchecked child re-checks its parent and
// in turn the grandparent; a parent the user checked keeps its mark.
TEST_F(OutlineManItemOpsTest, UndoingAnUncheckRechecksTheAncestors) {
    OpenTree({{0, "a", 0, true}, {1, "b", 0, true}, {2, "c", 0, true}, {2, "d", 0, true}});
    m_man.SetAutoChecking(true);
    Op(kOpCheck, [&] { m_man.ToggleCheck(Item("d")); });
    EXPECT_EQ(Checks(), "--x-");
    m_log.seen.clear();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Checks(), "xxxx");
    // Notification 8 for d (the replay), then b and a as they become checked.
    EXPECT_EQ(m_log.Count(kNotifyCheckChanging), 3);

    Op(kOpCheck, [&] { m_man.ToggleCheck(Item("b")); }); // the user unchecks b
    EXPECT_EQ(Checks(), "--xx");                         // b stays as set, a follows it
}

TEST_F(OutlineManItemOpsTest, FindWalksPreorderSkipsHiddenAndExpandsAncestors) {
    struct Case {
        const char* text;
        const char* start;
        TextPos pos;
        int32_t flags;
        bool found;
        const char* item;
        TextPos at;
    };
    // a { b (collapsed) { c "needle deep" } }, d checked "needle hidden", e "Needle".
    const Case cases[] = {
        {"needle", "a", {0, 0}, 0, true, "needle deep", {0, 0}},
        {"NEEDLE", "a", {0, 0}, kFindMatchCase, false, nullptr, {}},
        {"Needle", "needle deep", {1, 0}, kFindMatchCase, true, "Needle", {0, 0}},
        {"needle", "Needle", {0, 0}, kFindUp, true, "needle deep", {0, 0}},
        {"deep", "a", {0, 0}, kFindWholeWord, true, "needle deep", {7, 0}},
        {"hidden", "a", {0, 0}, 0, false, nullptr, {}},
        {"zzz", "a", {0, 0}, 0, false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OpenTree(
            {{0, "a"}, {1, "b"}, {2, "needle deep"}, {0, "needle hidden", 0, true}, {0, "Needle"}});
        m_man.SetShowChecked(0);
        Item("b")->GetItem().m_expanded = false;
        CTreeNode* found = nullptr;
        TextPos at;
        EXPECT_EQ(m_man.Find(c.text, Item(c.start), c.pos, c.flags, false, found, at), c.found);
        if (c.found) {
            EXPECT_EQ(found, Item(c.item));
            EXPECT_EQ(at, c.at);
            EXPECT_TRUE(m_man.GetWalker().IsVisible(found));
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST_F(OutlineManItemOpsTest, RenumberingGivesVisibleSiblingsOrdinalsAndGrowsMarks) {
    OpenTree({{0, "a"}, {1, "b"}, {1, "c", 0, true}, {1, "d"}, {2, "e"}, {0, "f"}});
    m_man.SetShowChecked(0);
    m_man.RenumberAll();
    EXPECT_EQ(m_man.GetOrdinal(Item("d")), 1); // c is hidden
    EXPECT_EQ(m_man.OrdinalPath(Item("e")), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(m_man.GetLevelMark(0).widest, 1);
    EXPECT_EQ(m_man.GetLevelMark(1).widest, 1);
    EXPECT_EQ(m_man.GetLevelMark(1).parent, Item("a"));
    EXPECT_EQ(m_log.seen, (std::vector<std::pair<int, uintptr_t>>{{kNotifyLevelMarkGrew, 0},
                                                                  {kNotifyLevelMarkGrew, 1}}));
    // A deletion renumbers the siblings and lets the mark it set shrink.
    Op(kOpDeleteNode, [&] { m_man.DeleteItem(Item("b")); });
    EXPECT_EQ(m_man.GetOrdinal(Item("d")), 0);
    EXPECT_EQ(m_man.GetLevelMark(1).widest, 0);
    // Creation renumbers the new item's siblings.
    Op(kOpCreateNode, [&] { m_man.CreateItem(Item("a")); }); // first child of a
    EXPECT_EQ(m_man.GetOrdinal(Item("d")), 1);
    EXPECT_EQ(m_man.GetLevelMark(1).widest, 1);
    // Undoing it renumbers again.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(m_man.GetOrdinal(Item("d")), 0);
}

TEST_F(OutlineManItemOpsTest, ALevelMarkForgetsAParentWhoseDeletionIsForgotten) {
    OpenTree({{0, "a"}, {1, "b"}, {1, "c"}, {0, "d"}, {1, "e"}});
    m_man.RenumberAll();
    ASSERT_EQ(m_man.GetLevelMark(1).parent, Item("a"));
    Op(kOpDeleteNode, [&] { m_man.DeleteItem(Item("a")); });
    // While the deletion can be undone, the node lives on in its record.
    EXPECT_NE(m_man.GetLevelMark(1).parent, nullptr);
    m_man.GetUndo()->Clear(); // destroys the deleted nodes
    EXPECT_EQ(m_man.GetLevelMark(1).parent, nullptr);
    EXPECT_EQ(m_man.GetLevelMark(1).widest, 1);
    // The mark stays with the widest list until one wider comes.
    Op(kOpCreateNode, [&] { m_man.CreateItem(Item("e")); });
    EXPECT_EQ(m_man.GetLevelMark(1).widest, 1);
    EXPECT_EQ(m_man.GetLevelMark(1).parent, nullptr);
    Op(kOpCreateNode, [&] { m_man.CreateItem(Item("e")); });
    EXPECT_EQ(m_man.GetLevelMark(1).widest, 2);
    EXPECT_EQ(m_man.GetLevelMark(1).parent, Item("d"));
}

TEST_F(OutlineManItemOpsTest, ShowHeadingsCollapsesTheLevelAndExpandsAbove) {
    struct Case {
        int level;
        bool before;          // every item's expansion before
        const char* expanded; // a b c after
    };
    // Items below a collapsed level are not entered and keep their state.
    const Case cases[] = {{0, true, "-xx"}, {1, false, "x--"}, {9, false, "xxx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        OpenTree({{0, "a"}, {1, "b"}, {2, "c"}});
        for (CTreeNode* n = Node(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n))
            n->GetItem().m_expanded = c.before;
        m_man.ShowHeadings(c.level);
        std::string marks;
        for (CTreeNode* n = Node(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n))
            marks += n->GetItem().m_expanded ? 'x' : '-';
        EXPECT_EQ(marks, c.expanded);
        EXPECT_FALSE(m_man.GetUndo()->CanUndo());
    }
}

TEST_F(OutlineManItemOpsTest, JoinAppendsTheTextAndUndoSplitsItBack) {
    OpenTree({{0, "first\r\nline"}, {0, " second", 2}, {0, "parent"}, {1, "child"}});
    const auto before = TreeState(m_man);
    Op(kOpBackspace, [&] { EXPECT_TRUE(m_man.JoinWithPrevious(Item(" second"), Node(0))); });
    EXPECT_EQ(Shape(), "0first\r\nline second 0parent 1child");
    EXPECT_EQ(LastGroupSize(), 2); // the deletion and the insertion
    EXPECT_EQ(m_man.GetDatabase()->GetDeletedItems().Ids(), (std::vector<uint32_t>{2}));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    // An item with children is refused; nothing changes.
    EXPECT_FALSE(m_man.JoinWithPrevious(Item("parent"), Node(0)));
    EXPECT_EQ(TreeState(m_man), before);
}

TEST_F(OutlineManItemOpsTest, NotesAndDrawingsNotifyOnlyWhenTheyAppearOrChangeLength) {
    OpenTree({{0, "a"}});
    CTreeNode* a = Node(0);
    m_man.SetNote(a, "note");
    m_man.SetNote(a, "same");
    m_man.SetNote(a, nullptr);
    EXPECT_EQ(a->GetItem().Note(), "");
    EXPECT_EQ(m_log.Count(kNotifyNoteChanged), 2);
    kv_gen::CMemBlock dib = kv_test::MakeDib(16, 8, 8, 4);
    m_man.SetDrawing(a, &dib);
    EXPECT_EQ(kv_test::DrawingWidth(a->GetItem()), 16);
    kv_gen::CMemBlock again = kv_test::MakeDib(12, 8, 8, 4);
    m_man.SetDrawing(a, &again);
    m_man.SetDrawing(a, nullptr);
    EXPECT_EQ(kv_test::DrawingWidth(a->GetItem()), 0);
    EXPECT_EQ(m_log.Count(kNotifyDrawingChanged), 2);
    EXPECT_FALSE(m_man.GetUndo()->CanUndo());
}

TEST_F(OutlineManItemOpsTest, EnsureItemGivesAnItemToGoOnWith) {
    OpenTree({{0, "a", 0, true}, {0, "b"}, {0, "c"}});
    m_man.SetShowChecked(0);
    EXPECT_EQ(m_man.EnsureItem(nullptr), nullptr);     // b is visible
    EXPECT_EQ(m_man.EnsureItem(Item("b")), Item("c")); // the first visible: its next
    EXPECT_EQ(m_man.EnsureItem(Item("c")), nullptr);   // any other
    m_man.DeleteItem(Item("b"));
    m_man.DeleteItem(Item("c"));
    CTreeNode* fresh = m_man.EnsureItem(nullptr); // nothing visible
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(m_man.GetTree().GetRoot()->GetLastChild(), fresh);
    CTreeNode* another = m_man.EnsureItem(fresh); // no next visible sibling
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another, fresh);
    EXPECT_EQ(m_man.GetTree().GetRoot()->GetLastChild(), another);
}

TEST_F(OutlineManItemOpsTest, MaxLevelForKeepsTheDeepestDescendantWithinNine) {
    OpenTree({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {0, "e"}});
    const std::pair<const char*, int> cases[] = {{"a", 6}, {"b", 7}, {"d", 9}, {"e", 9}};
    for (const auto& [text, level] : cases)
        EXPECT_EQ(m_man.MaxLevelFor(Item(text)), level) << text;
}

} // namespace
