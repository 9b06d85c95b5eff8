// A seeded random run of edits, creations, deletions, moves, checks,
// collapses, expansions, hiding and width changes on a generated outline;
// after each step the layout index must match a plain recount: the visible
// items in display order, every current count equal to a fresh wrap, the
// cached block sums equal to their entries.
#include "LayoutFixture.h"

#include "OutlineGenerator.h"

#include <gtest/gtest.h>

#include <random>

using kv_test::LayoutFixture;

namespace {

class RandomRun {
public:
    explicit RandomRun(uint32_t seed)
        : m_fixture(kvtool::GenerateOutline(1500, seed), 500), m_random(seed) {}

    void Step(int step) {
        COutlineMan& man = m_fixture.Outline();
        COutlineLayout& layout = m_fixture.Layout();
        const auto visible = m_fixture.Visible();
        ASSERT_FALSE(visible.empty());
        CTreeNode* item = visible[Pick(visible.size())];
        bool ok = true;
        switch (Pick(12)) {
        case 0: { // typing, possibly a line break
            const char* texts[] = {"x", " more words here", "\r\n",
                                   "a much longer run of text that wraps over lines"};
            man.InsertText(item, {0, 0}, texts[Pick(4)], ok);
            break;
        }
        case 1: {
            const int32_t length = item->GetItem().Text().GetLineLength(0);
            man.DeleteText(item, {0, 0}, {static_cast<int32_t>(Pick(length + 1)), 0});
            break;
        }
        case 2:
            if (CTreeNode* made = man.CreateItem(item))
                layout.Resync(made);
            break;
        case 3:
            if (visible.size() > 5)
                man.DeleteItem(item);
            break;
        case 4:
            man.SetExpanded(item, item->GetItem().m_expanded ? 0 : 1);
            layout.Resync(item);
            break;
        case 5:
            man.ToggleCheck(item);
            layout.Resync(item);
            break;
        case 6:
            man.SetShowChecked(man.GetShowChecked() ? 0 : 1);
            layout.Rebuild();
            break;
        case 7:
            layout.SetClientWidth(300 + static_cast<int32_t>(Pick(700)));
            break;
        case 8:
            layout.IdleStep(1 + static_cast<int>(Pick(400)));
            break;
        case 9:
            if (man.CanIndent(item)) {
                man.Indent(item);
                layout.Resync(item);
            } else if (man.CanOutdent(item)) {
                man.Outdent(item);
                layout.Resync(item);
            }
            break;
        case 10:
            if (man.CanMoveDown(item)) {
                man.MoveDown(item);
                layout.Resync(item);
            }
            break;
        case 11: {
            layout.EnsureWrapped(item);
            man.SetNote(item, HasNoteNow(item) ? nullptr : "a note");
            break;
        }
        }
        std::string why;
        ASSERT_TRUE(layout.CheckAgainstRecount(&why)) << "step " << step << ": " << why;
    }

    // After the idle pass every count is current: the total is the sum of
    // fresh wraps.
    void CheckSettled() {
        COutlineLayout& layout = m_fixture.Layout();
        while (layout.IdleStep(97)) {
        }
        int64_t total = 0;
        for (CTreeNode* n : m_fixture.Visible())
            total += layout.EnsureWrapped(n);
        EXPECT_EQ(layout.LineCount(), total);
        std::string why;
        EXPECT_TRUE(layout.CheckAgainstRecount(&why)) << why;
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    static bool HasNoteNow(CTreeNode* item) { return COutlineLayout::HasNote(item); }

    LayoutFixture m_fixture;
    std::mt19937 m_random;
};

TEST(LayoutIndexRandomTest, HoldsAgainstAPlainRecount) {
    for (uint32_t seed : {7u, 2024u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandomRun run(seed);
        for (int step = 0; step < 400; ++step) {
            run.Step(step);
            if (HasFatalFailure())
                return;
        }
        run.CheckSettled();
    }
}

} // namespace
