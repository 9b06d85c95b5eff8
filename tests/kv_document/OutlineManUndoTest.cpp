#include "OutlineFixtures.h"

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::TreeState;
using kv_test::WriteFixture;

namespace {

// Notifications as (code, text of the node's item or the level).
// The tree's notifications; the level marks that renumbering after a replay
// grows are the numbering tests' business.
struct NotifyLog {
    std::vector<std::pair<int, std::string>> seen;
    static void Receive(void* context, int code, uintptr_t argument) {
        auto* log = static_cast<NotifyLog*>(context);
        if (code == kNotifyLevelMarkGrew)
            return;
        const std::string what =
            code == kNotifyLevelMarkGrew
                ? std::to_string(argument)
                : reinterpret_cast<CTreeNode*>(argument)->GetItem().Text().GetText();
        log->seen.emplace_back(code, what);
    }
};

class OutlineManUndoTest : public kv_test::OutlineManFixture {
protected:
    // p with children q (with child r) and s, then t.
    void OpenTree(const std::vector<FixtureRow>& rows) {
        const std::string path = m_dir / "undo.kvo";
        WriteFixture(path, rows);
        ASSERT_TRUE(m_man.Open(path.c_str()));
        m_man.SetNotify(&NotifyLog::Receive, &m_log);
        m_man.EnableNotify(true);
    }
    void OpenPqrst() {
        OpenTree({{0, "p", 1}, {1, "q", 2}, {2, "r", 3}, {1, "s", 4}, {0, "t", 5}});
    }
    bool Undo() { return m_man.Undo(m_caret, m_pos); }
    bool Redo() { return m_man.Redo(m_caret, m_pos); }
    void Begin(int type) { m_man.GetUndo()->BeginGroup(type, false); }
    void End() { m_man.GetUndo()->EndGroup(); }
    std::string Text(CTreeNode* n) { return n->GetItem().Text().GetText(); }

    NotifyLog m_log;
    CTreeNode* m_caret = nullptr;
    TextPos m_pos;
};

TEST_F(OutlineManUndoTest, UndoingAndRedoingACreationBringsBackTheSameNode) {
    OpenPqrst();
    const auto before = TreeState(m_man);
    CTreeNode* t = Node(4);
    Begin(kOpCreateNode);
    CTreeNode* created = m_man.CreateItem(Node(0)); // p is expanded: first child
    End();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(m_man.GetTree().GetParent(created), Node(0));
    EXPECT_EQ(created->GetItem().m_level, 1);
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 6u);

    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    EXPECT_EQ(m_caret, Node(0)); // the nearest visible item before it
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 5u);
    EXPECT_TRUE(created->GetItem().m_deleted);
    EXPECT_FALSE(m_man.GetUndo()->CanUndo());

    ASSERT_TRUE(Redo());
    EXPECT_EQ(Node(1), created);
    EXPECT_FALSE(created->GetItem().m_deleted);
    EXPECT_EQ(Node(5), t);
    EXPECT_EQ(m_caret, created);
    EXPECT_FALSE(Redo());
    // Undone again, the node is out of the tree and its record owns it; a new
    // change discards the record and frees the node (the sanitizer run sees a
    // leak or a double free).
    ASSERT_TRUE(Undo());
    Begin(kOpCheck);
    m_man.ToggleCheck(Node(0));
    End();
    EXPECT_FALSE(m_man.GetUndo()->CanRedo());
    EXPECT_EQ(m_man.GetUndo()->GetRecordCount(), 1);
    // Creating under an expanded level-9 item makes a sibling.
    std::vector<FixtureRow> deep;
    for (int level = 0; level <= 9; ++level)
        deep.push_back({level, "l" + std::to_string(level)});
    deep.push_back({9, "leaf"});
    OpenTree(deep);
    Begin(kOpCreateNode);
    CTreeNode* sibling = m_man.CreateItem(Node(9));
    End();
    EXPECT_EQ(m_man.GetTree().GetParent(sibling), Node(8));
    EXPECT_EQ(sibling->GetItem().m_level, 9);
}

TEST_F(OutlineManUndoTest, DeletingASubtreeRecordsEachNodeAndUndoRestoresIt) {
    OpenPqrst();
    const auto before = TreeState(m_man);
    CTreeNode* p = Node(0);
    Begin(kOpDeleteNode);
    m_man.DeleteItem(p);
    End();
    const CUndoGroup* group = m_man.GetUndo()->GetUndoGroup();
    ASSERT_EQ(group->GetSize(), 4);
    std::vector<std::string> order;
    for (int i = 0; i < group->GetSize(); ++i) {
        auto* record = static_cast<CUndoDelete*>(group->GetAt(i));
        EXPECT_EQ(record->m_kind, kUndoDeleted);
        order.push_back(Text(record->m_node));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"r", "q", "s", "p"}));
    EXPECT_EQ(TreeState(m_man), (std::vector<ItemState>{{0, "t", "", false, 5}}));
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 1u);

    m_log.seen.clear();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    EXPECT_EQ(Node(0), p);
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 5u);
    EXPECT_TRUE(m_man.GetDatabase()->GetDeletedItems().Ids().empty());
    const std::vector<std::pair<int, std::string>> restored = {{kNotifyInserted, "p"},
                                                               {kNotifyInserted, "s"},
                                                               {kNotifyInserted, "q"},
                                                               {kNotifyInserted, "r"}};
    EXPECT_EQ(m_log.seen, restored);

    m_log.seen.clear();
    ASSERT_TRUE(Redo());
    EXPECT_EQ(TreeState(m_man).size(), 1u);
    EXPECT_EQ(m_log.seen.front(), (std::pair<int, std::string>{kNotifyRemoving, "r"}));
    // A new change discards the redo side; deleted nodes die with it (the
    // sanitizer run sees any leak).
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    ASSERT_TRUE(Undo());
    Begin(kOpCheck);
    m_man.ToggleCheck(Node(0));
    End();
    EXPECT_FALSE(m_man.GetUndo()->CanRedo());
}

// Text edits replayed, with where the caret goes.
TEST_F(OutlineManUndoTest, TextEditsReplayWithTheirCaret) {
    struct Case {
        const char* name;
        bool insert;
        TextPos a, b; // insert: a and the text; delete: a to b
        const char* text;
        const char* edited;
        TextPos undoCaret, redoCaret;
    };
    const Case cases[] = {
        {"insert", true, {1, 0}, {}, "abc", "habcello", {1, 0}, {4, 0}},
        {"insert a break", true, {2, 0}, {}, "X\r\nY", "heX\r\nYllo", {2, 0}, {1, 1}},
        {"delete", false, {1, 0}, {3, 0}, "", "hlo", {3, 0}, {1, 0}},
        {"delete backwards", false, {3, 0}, {1, 0}, "", "hlo", {3, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTree({{0, "hello", 1}});
        CTreeNode* n = Node(0);
        Begin(c.insert ? kOpTyping : kOpDelete);
        if (c.insert) {
            bool ok = false;
            m_man.InsertText(n, c.a, c.text, ok);
            EXPECT_TRUE(ok);
        } else {
            EXPECT_TRUE(m_man.DeleteText(n, c.a, c.b));
        }
        End();
        EXPECT_EQ(Text(n), c.edited);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Text(n), "hello");
        EXPECT_EQ(m_caret, n);
        EXPECT_EQ(m_pos, c.undoCaret);
        ASSERT_TRUE(Redo());
        EXPECT_EQ(Text(n), c.edited);
        EXPECT_EQ(m_pos, c.redoCaret);
    }
    // A position outside the text changes nothing and records nothing.
    OpenTree({{0, "hello", 1}});
    bool ok = true;
    Begin(kOpTyping);
    m_man.InsertText(Node(0), {9, 3}, "x", ok);
    EXPECT_FALSE(m_man.DeleteText(Node(0), {0, 0}, {0, 2}));
    End();
    EXPECT_FALSE(ok);
    EXPECT_EQ(Text(Node(0)), "hello");
    EXPECT_FALSE(m_man.GetUndo()->CanUndo());
}

TEST_F(OutlineManUndoTest, ChecksAndMovesPastHiddenSiblingsReplay) {
    OpenTree({{0, "x", 1}, {0, "h", 2, true}, {0, "y", 3}});
    m_man.SetShowChecked(0);
    CTreeNode* x = Node(0);
    CTreeNode* y = Node(2);
    Begin(kOpMoveUp);
    EXPECT_EQ(m_man.MoveUp(y), nullptr); // now first: no previous visible sibling
    End();
    EXPECT_EQ(TreeState(m_man)[0].text, "y");
    EXPECT_EQ(TreeState(m_man)[1].text, "x");
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man)[2].text, "y");
    EXPECT_EQ(m_caret, y);
    EXPECT_FALSE(m_man.CanOutdent(x));
    EXPECT_FALSE(m_man.CanIndent(x));

    m_log.seen.clear();
    Begin(kOpCheck);
    m_man.ToggleCheck(x);
    End();
    EXPECT_TRUE(x->GetItem().m_checked);
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(x->GetItem().m_checked);
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(x->GetItem().m_checked);
    EXPECT_EQ(m_caret, nullptr); // every item before it is hidden, and it too
    EXPECT_EQ(m_log.seen.size(), 3u);
    for (const auto& seen : m_log.seen)
        EXPECT_EQ(seen, (std::pair<int, std::string>{kNotifyCheckChanging, "x"}));
}

TEST_F(OutlineManUndoTest, IndentAndOutdentSettleLevelsAndReplay) {
    OpenTree({{0, "a", 1}, {0, "b", 2}, {1, "c", 3}, {2, "d", 4}});
    const auto before = TreeState(m_man);
    CTreeNode* b = Node(1);
    Begin(kOpIndent);
    m_man.Indent(b);
    End();
    EXPECT_EQ(TreeState(m_man), (std::vector<ItemState>{{0, "a", "", false, 1},
                                                        {1, "b", "", false, 2},
                                                        {2, "c", "", false, 3},
                                                        {3, "d", "", false, 4}}));
    Begin(kOpOutdent);
    m_man.Outdent(Node(2)); // c, the last child of b
    End();
    EXPECT_EQ(TreeState(m_man)[2].level, 1);
    EXPECT_EQ(m_man.GetTree().GetParent(Node(2)), Node(0));
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    ASSERT_TRUE(Redo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(TreeState(m_man)[3].level, 2);

    // Indent is refused when the subtree would pass level 9.
    std::vector<FixtureRow> deep{{0, "first"}};
    for (int level = 0; level <= 9; ++level)
        deep.push_back({level, "l" + std::to_string(level)});
    OpenTree(deep);
    EXPECT_FALSE(m_man.CanIndent(Node(1)));
    EXPECT_TRUE(m_man.CanOutdent(Node(10)));
}

// A record that cannot be replayed stops the replay with a message; what was
// replayed of the group goes back, so the group stays whole and undoable.
TEST_F(OutlineManUndoTest, FailedReplayPutsTheGroupBack) {
    OpenPqrst();
    Begin(kOpDeleteNode);
    m_man.DeleteItem(Node(4)); // t
    m_man.DeleteItem(Node(0)); // p and its three
    End();
    const auto edited = TreeState(m_man);
    CUndoGroup* group = m_man.GetUndo()->GetUndoGroup();
    ASSERT_EQ(group->GetSize(), 5);
    // t's stored copy loses its fields: restoring it cannot read an id.
    static_cast<CUndoDelete*>(group->GetAt(0))->m_record->FreeData();
    EXPECT_FALSE(Undo());
    ASSERT_EQ(m_reporter.messages.size(), 1u);
    EXPECT_FALSE(m_reporter.messages[0].empty());
    EXPECT_EQ(TreeState(m_man), edited);
    EXPECT_TRUE(m_man.GetTree().GetNodeCount() == 0);
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 0u);
    EXPECT_TRUE(m_man.GetUndo()->CanUndo());
    EXPECT_FALSE(m_man.GetUndo()->CanRedo());
    EXPECT_EQ(m_man.GetDatabase()->GetDeletedItems().Ids(), (std::vector<uint32_t>{5, 3, 2, 4, 1}));
}

TEST_F(OutlineManUndoTest, DeleteAllLeavesOneEmptyItemAndNoHistory) {
    OpenPqrst();
    m_man.GetDatabase()->SetOutlineTitle("Cabinet");
    Begin(kOpDeleteNode);
    m_man.DeleteItem(Node(4));
    End();
    m_log.seen.clear();
    m_man.DeleteAll();
    EXPECT_FALSE(m_man.GetUndo()->CanUndo());
    ASSERT_EQ(m_man.GetTree().GetNodeCount(), 1);
    EXPECT_TRUE(Node(0)->GetItem().Text().IsEmpty());
    EXPECT_EQ(m_man.GetDatabase()->GetRecordset()->getSize(), 1u);
    EXPECT_TRUE(m_man.GetDatabase()->GetDeletedItems().Ids().empty());
    EXPECT_EQ(m_man.GetDatabase()->GetOutlineTitle(), "Cabinet");
    EXPECT_EQ(m_log.seen, (std::vector<std::pair<int, std::string>>{{kNotifyInserted, ""}}));
}

TEST_F(OutlineManUndoTest, NothingReplaysInsideAGroupOrWithoutHistory) {
    OpenPqrst();
    EXPECT_FALSE(Undo());
    EXPECT_FALSE(Redo());
    Begin(kOpCheck);
    m_man.ToggleCheck(Node(0));
    EXPECT_FALSE(Undo());
    End();
    EXPECT_TRUE(Undo());
}

} // namespace
