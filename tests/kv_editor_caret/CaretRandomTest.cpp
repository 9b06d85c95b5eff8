// Random navigation, with and without Shift, clicks and rewraps over
// generated outlines (collapsed, checked and multi-paragraph items), checking
// after every step what must always hold of the caret and the selection.
#include "CaretFixture.h"

#include "NavCommands.h"
#include "OutlineGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using kv_test::CaretFixture;

namespace {

// The pool the walk draws from; the walk expects kSelectAll to be refused only while the selection
// is multi-item.
const int kCommands[] = {
    kv_nav::kLeft,         kv_nav::kLeftExtend,     kv_nav::kRight,     kv_nav::kRightExtend,
    kv_nav::kUp,           kv_nav::kUpExtend,       kv_nav::kDown,      kv_nav::kDownExtend,
    kv_nav::kWordLeft,     kv_nav::kWordLeftExtend, kv_nav::kWordRight, kv_nav::kWordRightExtend,
    kv_nav::kHome,         kv_nav::kHomeExtend,     kv_nav::kEnd,       kv_nav::kEndExtend,
    kv_nav::kTop,          kv_nav::kTopExtend,      kv_nav::kBottom,    kv_nav::kBottomExtend,
    kv_nav::kPageUp,       kv_nav::kPageUpExtend,   kv_nav::kPageDown,  kv_nav::kPageDownExtend,
    kv_nav::kScrollLineUp, kv_nav::kScrollLineDown, kv_nav::kSelectAll,
};

// True for the twelve Shift variants. These may leave a selection, while every other command
// except Select All and the two scroll commands must leave none.
bool IsExtend(int command) {
    switch (command) {
    case kv_nav::kLeftExtend:
    case kv_nav::kRightExtend:
    case kv_nav::kUpExtend:
    case kv_nav::kDownExtend:
    case kv_nav::kWordLeftExtend:
    case kv_nav::kWordRightExtend:
    case kv_nav::kHomeExtend:
    case kv_nav::kEndExtend:
    case kv_nav::kTopExtend:
    case kv_nav::kBottomExtend:
    case kv_nav::kPageUpExtend:
    case kv_nav::kPageDownExtend:
        return true;
    default:
        return false;
    }
}

// Stores the preorder of every tree node once, including nodes the walk does not show, and checks
// the model's invariants after each step. The stored order stays valid because RunSeed changes
// which items are shown only before it builds the Checker.
class Checker {
public:
    explicit Checker(CaretFixture& f) : m_f(f) {
        const COutlineWalker& walker = f.Outline().GetWalker();
        COutlineTree& tree = f.Outline().GetTree();
        for (CTreeNode* n = walker.NextPreorder(tree.GetRoot()); n != nullptr;
             n = walker.NextPreorder(n))
            m_preorder.push_back(n);
    }

    // The display line of a position counted item by item over a fresh walk.
    int64_t Recount(const TEditPos& pos) {
        int64_t line = 0;
        for (CTreeNode* n : m_f.Visible()) {
            if (n == pos.item)
                return line + pos.pos.displayLine;
            line += m_f.Layout().EnsureWrapped(n);
        }
        // A position on an item that is not shown fails the test and returns -1.
        ADD_FAILURE() << "position on an item that is not shown";
        return -1;
    }

    void Check(const TViewport& view) {
        CCaretModel& model = m_f.Caret();
        const TEditPos caret = model.Caret();
        const TEditPos start = model.SelectionStart();
        const TEditPos end = model.SelectionEnd();
        ASSERT_NE(caret.item, nullptr);
        // Clamp must leave each position unchanged, so none lies past its item's lines or columns.
        ASSERT_EQ(model.Clamp(caret), caret) << "caret off its item's lines";
        ASSERT_EQ(model.Clamp(start), start);
        ASSERT_EQ(model.Clamp(end), end);
        // Start never after end, in display order recounted from the top.
        const int64_t startLine = Recount(start);
        const int64_t endLine = Recount(end);
        ASSERT_TRUE(startLine < endLine || (startLine == endLine && start.pos.col <= end.pos.col));
        // The status line is the caret's display line counted from 1.
        ASSERT_EQ(model.StatusLine(), Recount(caret) + 1);
        ASSERT_EQ(model.LineOf(caret), Recount(caret));
        const COutlineMan::NodeList items = model.SelectedItems();
        if (model.IsMultiItem()) {
            ASSERT_EQ(start, model.ItemStart(start.item));
            ASSERT_EQ(end, model.ItemEnd(end.item));
            const auto first = std::find(m_preorder.begin(), m_preorder.end(), start.item);
            const auto last = std::find(m_preorder.begin(), m_preorder.end(), end.item);
            // last != end() also implies first was found, because first <= last.
            ASSERT_TRUE(first <= last && last != m_preorder.end());
            // The selected items must be exactly the preorder run between the two ends, so nodes
            // between them that are not shown count as selected too.
            ASSERT_EQ(items, COutlineMan::NodeList(first, last + 1));
        } else {
            ASSERT_TRUE(items.empty());
        }
        // After steps and rewraps, view.top must still lie on an item the layout index contains.
        ASSERT_TRUE(m_f.Layout().Index().Contains(view.top.item));
    }

private:
    CaretFixture& m_f;
    std::vector<CTreeNode*> m_preorder;
};

// The seed drives both the 120-item outline and the step choices, so each run repeats exactly.
// Hiding checked items rebuilds the layout, and IdleStep is repeated until it returns false, so
// wrapping is complete before the walk starts.
void RunSeed(uint64_t seed, bool hideChecked) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << (hideChecked ? ", checked hidden" : ""));
    CaretFixture f(kvtool::GenerateOutline(120, seed), 420);
    if (hideChecked) {
        f.Outline().GetWalker().SetShowChecked(false);
        f.Layout().Rebuild();
        while (f.Layout().IdleStep(1000)) {
        }
    }
    CCaretModel& model = f.Caret();
    std::mt19937_64 random(seed);
    // The third value, 7 * 19 + 5, is a little more than seven 19-pixel rows.
    TViewport view{f.Layout().LineToPos(0), 7, 7 * 19 + 5};
    f.Place(model.ItemStart(f.Layout().Index().First()));
    Checker checker(f);
    int multiSteps = 0;
    for (int step = 0; step < 600; ++step) {
        // Of 20 outcomes, one is a drag, one a rewrap and the other 18 a command.
        const uint64_t what = random() % 20;
        int command = 0;
        if (what == 0) {
            // A drag: anchor at one point, caret at another.
            const int32_t x = static_cast<int32_t>(random() % 450);
            const int32_t y = static_cast<int32_t>(random() % 200) - 20;
            model.SetCaret(model.PointToPos(view, x, y));
            model.SelectFromAnchor();
        } else if (what == 1) {
            // A rewrap at another width, positions kept.
            model.SavePositions();
            f.Layout().SetClientWidth(370 + static_cast<int32_t>(random() % 300));
            model.RestorePositions();
            view.top = f.Layout().Step(view.top, 0);
        } else {
            command = kCommands[random() % std::size(kCommands)];
            const TEditPos before = model.Caret();
            const bool multi = model.IsMultiItem();
            ERevealWhat reveal;
            const bool ran = model.Navigate(command, view, reveal);
            // Navigate must run every command except Select All on a multi-item selection.
            ASSERT_EQ(ran, command != kv_nav::kSelectAll || !multi) << "command " << command;
            if (command == kv_nav::kScrollLineUp || command == kv_nav::kScrollLineDown) {
                ASSERT_EQ(model.Caret(), before);
            }
            if (command == kv_nav::kPageDown) {
                // Clamping column INT32_MAX gives the end of the caret's display line.
                const TEditPos lineEnd{model.Caret().item,
                                       {INT32_MAX, model.Caret().pos.displayLine}};
                ASSERT_EQ(model.Caret(), model.Clamp(lineEnd)) << "Page Down ends at a line end";
            }
            if (!IsExtend(command) && command != kv_nav::kSelectAll &&
                command != kv_nav::kScrollLineUp && command != kv_nav::kScrollLineDown) {
                ASSERT_FALSE(model.HasSelection());
                ASSERT_EQ(model.Anchor(), model.Caret());
            }
            if (IsExtend(command)) {
                ASSERT_EQ(model.CaretHidden(), model.HasSelection());
            }
        }
        // Counts the steps that end with a multi-item selection, for the share check at the end.
        multiSteps += model.IsMultiItem() ? 1 : 0;
        SCOPED_TRACE(testing::Message() << "step " << step << " command " << command);
        checker.Check(view);
        // An ASSERT inside Check returns only from Check, so the walk stops here once a fatal
        // failure has been recorded.
        if (testing::Test::HasFatalFailure())
            return;
    }
    // The walk must have spent a fair share of its steps on multi-item
    // selections, or it checked little of them.
    EXPECT_GT(multiSteps, 30);
}

// Seeds 11 to 13 show every item, and seed 14 hides checked items.
TEST(CaretRandomTest, InvariantsHoldOverRandomNavigation) {
    for (uint64_t seed : {11u, 12u, 13u})
        RunSeed(seed, false);
    RunSeed(14, true);
}

} // namespace
