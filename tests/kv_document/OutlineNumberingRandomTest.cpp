// The step after a change settles level marks at once and leaves ordinals to
// be brought up to date when read. The same seeded edits, undos and redos on
// a twin that renumbers every touched sibling list at once, ordinal by
// ordinal, must show the same level marks and mark notifications, and every
// ordinal read must be the item's place among its shown siblings.
#include "OutlineFixtures.h"
#include "OutlineGenerator.h"
#include "RandomEditor.h"

#include <cstdlib>

using kv_test::FixtureRow;
using kv_test::RandomEditor;

namespace {

// Level-mark notifications, a run of the same level counted once: renumbering
// at once tells each step by which a mark grows, the lazy numbering one
// notification per list.
struct MarkLog {
    std::vector<uintptr_t> levels;
    static void Receive(void* context, int code, uintptr_t argument) {
        auto* log = static_cast<MarkLog*>(context);
        if (code == kNotifyLevelMarkGrew && (log->levels.empty() || log->levels.back() != argument))
            log->levels.push_back(argument);
    }
};

class OutlineNumberingRandomTest : public kv_test::OutlineManFixture {
protected:
    // The items in pre-order.
    static std::vector<CTreeNode*> Nodes(COutlineMan& man) {
        std::vector<CTreeNode*> nodes;
        for (CTreeNode* n = man.GetTree().GetRoot()->GetFirstChild(); n != nullptr;
             n = man.GetWalker().NextPreorder(n))
            nodes.push_back(n);
        return nodes;
    }
    static int IndexIn(const std::vector<CTreeNode*>& nodes, const CTreeNode* n) {
        const auto it = std::find(nodes.begin(), nodes.end(), n);
        return n == nullptr ? -1 : static_cast<int>(it - nodes.begin());
    }
    // The item's place among its siblings that are not hidden.
    int32_t Place(CTreeNode* item) {
        int32_t place = 0;
        for (CTreeNode* c = item->GetParentLink()->GetFirstChild(); c != item;
             c = c->GetNextSibling())
            place += m_man.GetWalker().IsHidden(c) ? 0 : 1;
        return place;
    }

    // Marks and notifications as the twin's; the ordinals of a window of
    // items, as a view reads them, or (with `all`) of every item, as their
    // places. (The twin's own ordinals are not the reference: a list sorted
    // below a hidden item keeps its old ordinals there when the item shows
    // again.)
    void ExpectSameNumbering(bool all, int from) {
        const std::vector<CTreeNode*> lazy = Nodes(m_man);
        const std::vector<CTreeNode*> eager = Nodes(m_twin);
        ASSERT_EQ(lazy.size(), eager.size());
        for (int level = 0; level <= COutlineItem::kMaxLevel; ++level) {
            const auto& a = m_man.GetLevelMark(level);
            const auto& b = m_twin.GetLevelMark(level);
            ASSERT_EQ(a.widest, b.widest) << "level " << level;
            ASSERT_EQ(IndexIn(lazy, a.parent), IndexIn(eager, b.parent)) << "level " << level;
        }
        ASSERT_EQ(m_lazyLog.levels, m_eagerLog.levels);
        m_lazyLog.levels.clear();
        m_eagerLog.levels.clear();
        const size_t first = all ? 0 : static_cast<size_t>(from) % lazy.size();
        const size_t end = all ? lazy.size() : std::min(lazy.size(), first + 12);
        for (size_t k = first; k < end; ++k) {
            if (!m_man.GetWalker().IsHidden(lazy[k])) {
                ASSERT_EQ(m_man.GetOrdinal(lazy[k]), Place(lazy[k])) << "item " << k;
            }
        }
    }

    COutlineMan m_twin;
    MarkLog m_lazyLog;
    MarkLog m_eagerLog;
};

TEST_F(OutlineNumberingRandomTest, LazyNumberingMatchesRenumberingAtOnce) {
    std::vector<uint64_t> seeds = {1, 2, 3, 4, 5, 6};
    if (const char* env = std::getenv("KV_RANDOM_SEED"))
        seeds = {std::strtoull(env, nullptr, 10)};
    int operations = 400;
    if (const char* env = std::getenv("KV_RANDOM_OPS"))
        operations = std::atoi(env);
    for (uint64_t seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed) +
                     " (rerun with KV_RANDOM_SEED=" + std::to_string(seed) + ")");
        // Odd seeds: a generated outline; even ones: a long top level, where
        // finding which of two siblings comes first gives up and the whole
        // list goes stale.
        std::vector<FixtureRow> rows;
        if (seed % 2 == 1) {
            for (const kvtool::PlainItem& item : kvtool::GenerateOutline(80, seed))
                rows.push_back({item.level, item.text, 0, item.checked, item.note});
        } else {
            for (int i = 0; i < 700; ++i)
                rows.push_back({i % 50 == 7 ? 1 : 0, "item " + std::to_string(i), 0, i % 3 == 0});
        }
        const std::string path = m_dir / "numbering.kvo";
        kv_test::WriteFixture(path, rows);
        m_twin.SetEagerRenumberingForTesting(true);
        for (COutlineMan* man : {&m_man, &m_twin}) {
            ASSERT_TRUE(man->Open(path.c_str()));
            man->SetShowChecked(seed % 4 < 2 ? 0 : 1);
            man->SetAutoChecking(seed % 3 == 0);
            man->RenumberAll(); // as the views do after opening
        }
        m_man.SetNotify(&MarkLog::Receive, &m_lazyLog);
        m_twin.SetNotify(&MarkLog::Receive, &m_eagerLog);
        m_man.EnableNotify(true);
        m_twin.EnableNotify(true);

        // Both editors draw the same numbers, so they make the same edits.
        RandomEditor lazy(m_man, seed);
        RandomEditor eager(m_twin, seed);
        lazy.SetRecordedOnly(false);
        eager.SetRecordedOnly(false);
        std::mt19937_64 rng(seed);
        int lazyLeft = operations;
        int eagerLeft = operations;
        for (int group = 0; lazyLeft > 0; ++group) {
            ASSERT_NO_FATAL_FAILURE(lazy.EditGroup(lazyLeft));
            ASSERT_NO_FATAL_FAILURE(eager.EditGroup(eagerLeft));
            if (rng() % 6 == 0) {
                // Undo a few groups and redo some of them, on both.
                const int back = 1 + static_cast<int>(rng() % 4);
                const int forward = static_cast<int>(rng() % static_cast<uint64_t>(back + 1));
                CTreeNode* caret = nullptr;
                TextPos pos;
                for (COutlineMan* man : {&m_man, &m_twin}) {
                    for (int k = 0; k < back && man->GetUndo()->CanUndo(); ++k)
                        man->Undo(caret, pos);
                    for (int k = 0; k < forward && man->GetUndo()->CanRedo(); ++k)
                        man->Redo(caret, pos);
                }
                lazy.Resync();
                eager.Resync();
            }
            ASSERT_NO_FATAL_FAILURE(
                ExpectSameNumbering(group % 10 == 9, static_cast<int>(rng() % 1000)))
                << "after group " << group;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameNumbering(true, 0));
        m_man.SetNotify(nullptr, nullptr);
        m_twin.SetNotify(nullptr, nullptr);
    }
}

} // namespace
