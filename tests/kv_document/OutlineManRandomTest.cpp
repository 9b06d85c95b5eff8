// Seeded random edits in groups, then undo all and redo all; the tree and the
// saved file (read back with the reader) must match the loaded and the edited
// outline item for item.
#include "OutlineFixtures.h"
#include "OutlineGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <random>

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::TreeState;

namespace {

class RandomEditor {
public:
    RandomEditor(COutlineMan& man, uint64_t seed) : m_man(man), m_rng(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    CTreeNode* AnyNode() {
        std::vector<CTreeNode*> nodes;
        COutlineWalker& w = m_man.GetWalker();
        for (CTreeNode* n = m_man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
             n = w.NextPreorder(n))
            nodes.push_back(n);
        return nodes.empty() ? nullptr
                             : nodes[static_cast<size_t>(Pick(static_cast<int>(nodes.size())))];
    }

    TextPos AnyPos(CTreeNode* n) {
        const CTextCtrl& text = n->GetItem().m_text;
        const int line = Pick(text.GetLineCount());
        return {Pick(text.GetLineLength(line) + 1), line};
    }

    // One operation; returns its undo type.
    void Edit() {
        CTreeNode* n = AnyNode();
        if (n == nullptr)
            return;
        static const char* const kTexts[] = {"x", "word", "two\r\nlines", "\xe9t\xe9", " "};
        switch (Pick(9)) {
        case 0:
        case 1: {
            bool ok = false;
            m_man.InsertText(n, AnyPos(n), kTexts[Pick(5)], ok);
            break;
        }
        case 2:
            m_man.DeleteText(n, AnyPos(n), AnyPos(n));
            break;
        case 3:
            m_man.ToggleCheck(n);
            break;
        case 4:
            m_man.CreateItem(n);
            break;
        case 5:
            // Keep the outline from running empty, and subtrees small enough
            // to keep the history readable.
            if (m_man.GetTree().GetNodeCount() > 5 && COutlineTree::SubtreeSize(n) < 12)
                m_man.DeleteItem(n);
            break;
        case 6:
            Pick(2) == 0 ? (void)m_man.MoveUp(n) : m_man.MoveDown(n);
            break;
        case 7:
            m_man.Indent(n);
            break;
        case 8:
            m_man.Outdent(n);
            break;
        }
    }

    // Groups of one to four operations of a random type.
    void EditGroups(int operations) {
        while (operations > 0) {
            const int count = 1 + Pick(4);
            m_man.GetUndo()->BeginGroup(Pick(34), Pick(4) == 0);
            for (int i = 0; i < count && operations > 0; ++i, --operations)
                Edit();
            m_man.GetUndo()->EndGroup();
        }
    }

private:
    COutlineMan& m_man;
    std::mt19937_64 m_rng;
};

// The tree's own bookkeeping: each linked item has a record in the set, the
// set has exactly those, levels follow depth, nothing linked is deleted.
void ExpectConsistent(COutlineMan& man) {
    std::vector<kv_gen::CDBRecord*> records;
    for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
         n = man.GetWalker().NextPreorder(n)) {
        CTreeNode* parent = man.GetTree().GetParent(n);
        ASSERT_EQ(n->GetItem().m_level, parent ? parent->GetItem().m_level + 1 : 0);
        ASSERT_FALSE(n->GetItem().m_deleted);
        ASSERT_NE(n->GetItem().m_record, nullptr);
        records.push_back(n->GetItem().m_record);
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
        // Every group must stay undoable for the round trip.
        m_man.GetUndo()->SetLimit(1 << 20);
        const std::vector<ItemState> loaded = TreeState(m_man);

        RandomEditor editor(m_man, seed);
        editor.EditGroups(300);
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
        }
    }
    EXPECT_LE(peak, undo.GetLimit() - 1 + largestGroup);
    EXPECT_GT(peak, undo.GetLimit() / 2); // the run did fill the history
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(m_man));
}

} // namespace
