// Seeded random edits in groups, then undo all and redo all; the tree and the
// saved file (read back with the reader) must match the loaded and the edited
// outline item for item.
#include "OutlineFixtures.h"
#include "OutlineGenerator.h"
#include "RandomEditor.h"

#include <algorithm>
#include <cstdlib>

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::TreeState;

namespace {

using kv_test::ModelOfTree;
using kv_test::RandomEditor;

// Every list counts its checked children, and every item that is not hidden
// reads its place among the siblings that are not hidden as its ordinal.
void ExpectCountsAndOrdinals(COutlineMan& man, CTreeNode* list) {
    int checked = 0;
    int32_t shown = 0;
    for (CTreeNode* c = list->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        checked += c->GetItem().m_checked ? 1 : 0;
        if (!man.GetWalker().IsHidden(c)) {
            ASSERT_EQ(man.GetOrdinal(c), shown++) << c->GetItem().Text().GetText();
        }
    }
    ASSERT_EQ(list->GetMarkedChildCount(), checked);
}

// The tree's own bookkeeping: each linked item has a record in the set, the
// set has exactly those, levels follow depth, nothing linked is deleted;
// counts and ordinals as above.
void ExpectConsistent(COutlineMan& man) {
    ASSERT_NO_FATAL_FAILURE(ExpectCountsAndOrdinals(man, man.GetTree().GetRoot()));
    std::vector<kv_gen::CDBRecord*> records;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n)) {
        CTreeNode* parent = man.GetTree().GetParent(n);
        ASSERT_EQ(n->GetItem().m_level, parent ? parent->GetItem().m_level + 1 : 0);
        ASSERT_TRUE(COutlineItem::IsValidLevel(n->GetItem().m_level));
        ASSERT_FALSE(n->GetItem().m_deleted);
        ASSERT_NE(n->GetItem().m_record, nullptr);
        records.push_back(n->GetItem().m_record);
        ASSERT_NO_FATAL_FAILURE(ExpectCountsAndOrdinals(man, n));
    }
    kv_gen::CDBRecordset& set = *man.GetDatabase()->GetRecordset();
    std::vector<kv_gen::CDBRecord*> inSet(set.begin(), set.end());
    std::sort(records.begin(), records.end());
    std::sort(inSet.begin(), inSet.end());
    ASSERT_EQ(records, inSet);
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class OutlineManRandomTest : public kv_test::OutlineManFixture {};

TEST_F(OutlineManRandomTest, UndoAllAndRedoAllRestoreTreeAndFile) {
    std::vector<uint64_t> seeds = {1, 2, 3, 4, 5, 6, 7, 8};
    if (const char* env = std::getenv("KV_RANDOM_SEED"))
        seeds = {std::strtoull(env, nullptr, 10)};
    // Operations per seed in the recorded phase; a third as many follow with
    // sorting and notes. KV_RANDOM_OPS makes a long run by hand.
    int operations = 300;
    if (const char* env = std::getenv("KV_RANDOM_OPS"))
        operations = std::atoi(env);
    size_t deletions = 0;
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) +
                     " (rerun with KV_RANDOM_SEED=" + std::to_string(seed) + ")");
        std::vector<FixtureRow> rows;
        uint32_t id = 1;
        for (const kvtool::PlainItem& item : kvtool::GenerateOutline(60, seed))
            rows.push_back({item.level, item.text, id++, item.checked, item.note});
        const std::string path = m_dir / "random.kvo";
        kv_test::WriteFixture(path, rows);
        ASSERT_TRUE(m_man.Open(path.c_str()));
        m_man.SetShowChecked(seed % 2 == 0 ? 1 : 0);
        // Automatic marks are not undone, so the round trip runs without them.
        m_man.SetAutoChecking(false);
        // Every group must stay undoable for the round trip.
        m_man.GetUndo()->SetLimit(1 << 20);
        const std::vector<ItemState> loaded = TreeState(m_man);

        RandomEditor editor(m_man, seed);
        ASSERT_EQ(ModelOfTree(m_man), editor.Model().items); // as loaded
        ASSERT_NO_FATAL_FAILURE(editor.EditGroups(operations));
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(m_man));
        const std::vector<ItemState> edited = TreeState(m_man);
        ASSERT_NE(edited, loaded);
        const auto deletedIds = Sorted(m_man.GetDatabase()->GetDeletedItems().Ids());
        ASSERT_TRUE(m_man.Save(path.c_str()));
        ASSERT_EQ(kv_test::FileState(path), edited);
        EXPECT_EQ(Sorted(kvtool::LoadOutline(path)->GetDeletedItems().Ids()), deletedIds);

        CTreeNode* caret = nullptr;
        TextPos pos;
        while (m_man.GetUndo()->CanUndo())
            ASSERT_TRUE(m_man.Undo(caret, pos));
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(m_man));
        ASSERT_EQ(TreeState(m_man), loaded);
        ASSERT_TRUE(m_man.Save(path.c_str()));
        ASSERT_EQ(kv_test::FileState(path), loaded);
        EXPECT_TRUE(kvtool::LoadOutline(path)->GetDeletedItems().Ids().empty());

        while (m_man.GetUndo()->CanRedo())
            ASSERT_TRUE(m_man.Redo(caret, pos));
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(m_man));
        ASSERT_EQ(TreeState(m_man), edited);
        ASSERT_TRUE(m_man.Save(path.c_str()));
        ASSERT_EQ(kv_test::FileState(path), edited);
        EXPECT_EQ(Sorted(kvtool::LoadOutline(path)->GetDeletedItems().Ids()), deletedIds);
        EXPECT_TRUE(m_reporter.messages.empty());
        deletions += deletedIds.size();

        // Sorting and notes make no undo records: they run after the round
        // trip, checked against the model, and the saved file reads back
        // equal; for some seeds with automatic checking on.
        editor.Resync();
        editor.SetRecordedOnly(false);
        m_man.SetAutoChecking(seed % 3 == 0);
        ASSERT_NO_FATAL_FAILURE(editor.EditGroups(operations / 3));
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(m_man));
        ASSERT_TRUE(m_man.Save(path.c_str()));
        ASSERT_EQ(kv_test::FileState(path), TreeState(m_man));
    }
    EXPECT_GT(deletions, 0u); // the runs did delete loaded items
}

// A long run keeps the history within the limit: beginning a group trims the
// oldest groups (and frees the nodes their deletion records owned).
TEST_F(OutlineManRandomTest, HistoryStaysBoundedOverTenThousandEdits) {
    m_man.Create(true);
    RandomEditor editor(m_man, 99);
    CUndoOutlineMan& undo = *m_man.GetUndo();
    int largestGroup = 0;
    int peak = 0;
    for (int i = 0; i < 10000; ++i) {
        undo.BeginGroup(kOpUnknown, false);
        ASSERT_LT(undo.GetRecordCount(), undo.GetLimit());
        editor.Edit();
        undo.EndGroup();
        if (undo.CanUndo())
            largestGroup = std::max(largestGroup, undo.GetUndoGroup()->GetSize());
        peak = std::max(peak, undo.GetRecordCount());
        // Now and then undo a few steps, so that redo sides are discarded too.
        if (i % 500 == 499) {
            CTreeNode* caret = nullptr;
            TextPos pos;
            for (int k = 0; k < 5 && undo.CanUndo(); ++k)
                ASSERT_TRUE(m_man.Undo(caret, pos));
            editor.Resync();
        }
    }
    EXPECT_LE(peak, undo.GetLimit() - 1 + largestGroup);
    EXPECT_GT(peak, undo.GetLimit() / 2); // the run did fill the history
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(m_man));
}

} // namespace
