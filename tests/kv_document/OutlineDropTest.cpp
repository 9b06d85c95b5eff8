// Moving, copying and dropping items and ranges, the drop checks, deleting
// a range, and the drag source.
#include "OutlineFixtures.h"

#include "OutlineDragSource.h"

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using kv_test::FixtureRow;
using kv_test::ItemState;
using kv_test::TreeState;

namespace {

// Short names for the three placements: at the top, relative to a target item, and at the end.
constexpr int kTop = COutlineMan::kPlaceTop;
constexpr int kRel = COutlineMan::kPlaceRelative;
constexpr int kEnd = COutlineMan::kPlaceEnd;

// Fixture with helpers that find items by text, print the tree as level-and-text words, run an
// operation as one undo group, and check the tree's levels and count.
class OutlineDropTest : public kv_test::OutlineManFixture {
protected:
    // Closes whatever is open, writes the rows to drop.kvo in the test folder and opens it, so
    // each case starts from a fresh file.
    void OpenTree(const std::vector<FixtureRow>& rows) {
        m_man.Close();
        const std::string path = m_dir / "drop.kvo";
        kv_test::WriteFixture(path, rows);
        ASSERT_TRUE(m_man.Open(path.c_str()));
    }
    // x, a (b (c), d), e, f; ids 1..7 in that order.
    void OpenSample() {
        // Rows are level, text and id.
        OpenTree({{0, "x", 1}, {0, "a", 2}, {1, "b", 3}, {2, "c", 4}, {1, "d", 5}, {0, "e", 6},
                  {0, "f", 7}});
    }
    // Returns the first item in preorder with that text. An empty text gives nullptr, which the
    // case tables use for no target or no dragged item.
    CTreeNode* Item(const std::string& text) {
        if (text.empty())
            return nullptr;
        for (CTreeNode* n = Node(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n))
            if (text == std::string(n->GetItem().Text().GetText()))
                return n;
        return nullptr;
    }
    // The sample prints as "0x 0a 1b 2c 1d 0e 0f": each word is a level followed by a text.
    std::string Shape() {
        std::string out;
        for (const ItemState& s : TreeState(m_man))
            out += (out.empty() ? "" : " ") + std::to_string(s.level) + s.text;
        return out;
    }
    // EXPECT rather than ASSERT, so a failed collect still hands its list back to the caller.
    COutlineMan::NodeList Range(const std::string& first, const std::string& last) {
        COutlineMan::NodeList list;
        EXPECT_TRUE(m_man.CollectRange(Item(first), Item(last), list));
        return list;
    }
    // Runs fn inside one undo group of the given type, then updates after the last group, so each
    // operation undoes and redoes as a whole; fn's result is passed back.
    template <class Fn> auto Op(int type, Fn fn) {
        m_man.GetUndo()->BeginGroup(type, false);
        auto result = fn();
        m_man.GetUndo()->EndGroup();
        m_man.UpdateAfterChange(COutlineMan::AfterChange::kLastGroup);
        return result;
    }
    // The caret and position that the undo restores land in m_caret and m_pos.
    bool Undo() { return m_man.Undo(m_caret, m_pos); }
    bool Redo() { return m_man.Redo(m_caret, m_pos); }
    // The kinds of the last group's records.
    std::multiset<int> LastGroupKinds() {
        std::multiset<int> kinds;
        CUndoGroup* group = m_man.GetUndo()->GetUndoGroup();
        // No group gives an empty set; each record is taken to be an outline undo record.
        for (int i = 0; group != nullptr && i < group->GetSize(); ++i)
            kinds.insert(dynamic_cast<CUndoOutline*>(group->GetAt(i))->m_kind);
        return kinds;
    }
    // Each item's level is its parent's plus one, counts agree.
    void ExpectSound() {
        int count = 0;
        for (CTreeNode* n = Node(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n)) {
            ++count;
            CTreeNode* parent = m_man.GetTree().GetParent(n);
            // Top-level items, which have no parent, must be at level 0.
            ASSERT_EQ(n->GetItem().m_level, parent != nullptr ? parent->GetItem().m_level + 1 : 0);
        }
        // Preorder reaching as many nodes as the tree counts shows that no node was left detached.
        ASSERT_EQ(count, m_man.GetTree().GetNodeCount());
    }

    CTreeNode* m_caret = nullptr;
    TextPos m_pos;
};

TEST_F(OutlineDropTest, CollectRangeTakesTheLastItemsSubtreeOnlyWhenItIsCollapsed) {
    OpenSample();
    auto texts = [&](const COutlineMan::NodeList& list) {
        std::string out;
        for (CTreeNode* n : list)
            out += n->GetItem().Text().GetText();
        return out;
    };
    // b is expanded, so the range stops at b itself.
    EXPECT_EQ(texts(Range("x", "b")), "xab");
    m_man.SetExpanded(Item("b"), 0);
    // Collapsed, b brings its hidden child c along, even in a one-item range.
    EXPECT_EQ(texts(Range("x", "b")), "xabc");
    EXPECT_EQ(texts(Range("b", "b")), "bc");
    COutlineMan::NodeList backwards;
    // A first item that lies after the last is refused, and the list stays empty.
    EXPECT_FALSE(m_man.CollectRange(Item("e"), Item("a"), backwards));
    EXPECT_TRUE(backwards.empty());
}

TEST_F(OutlineDropTest, MovingOrCopyingAnItemLandsWhereThePlacementSaysAndUndoesWhole) {
    // Placement, wanted level, target text, moved item text, copy flag and expected shape.
    struct Case {
        int placement;
        int level;
        std::string target;
        std::string item;
        bool copy;
        std::string shape; // empty: nothing happens
    };
    // Relative placement puts the item just above the target: f before e at level 1 joins a's
    // children after d, and at level 2 becomes d's child. Moving a to the end at level 1 shifts
    // its whole subtree by one, so b and c go to 2 and 3.
    const Case cases[] = {
        {kTop, 0, "", "e", false, "0e 0x 0a 1b 2c 1d 0f"},
        {kRel, 1, "e", "f", false, "0x 0a 1b 2c 1d 1f 0e"},
        {kRel, 0, "e", "f", false, "0x 0a 1b 2c 1d 0f 0e"},
        {kRel, 2, "e", "f", false, "0x 0a 1b 2c 1d 2f 0e"},
        {kEnd, 0, "", "a", false, "0x 0e 0f 0a 1b 2c 1d"},
        {kEnd, 1, "", "a", false, "0x 0e 0f 1a 2b 3c 2d"},
        {kEnd, 0, "", "b", true, "0x 0a 1b 2c 1d 0e 0f 0b 1c"},
        {kRel, 1, "e", "b", true, "0x 0a 1b 2c 1d 1b 2c 0e 0f"},
        // On its own line at another level: indented, or outdented once.
        {kRel, 2, "d", "d", false, "0x 0a 1b 2c 2d 0e 0f"},
        {kRel, 0, "d", "d", false, "0x 0a 1b 2c 0d 0e 0f"},
        // Into its own subtree, or after itself: nothing.
        {kRel, 2, "c", "a", false, ""},
        {kRel, 3, "d", "a", true, ""},
        {kRel, 1, "f", "e", false, ""},
    };
    for (const Case& c : cases) {
        OpenSample();
        const auto before = TreeState(m_man);
        // Remembered so a refused drop can be shown to add no undo group.
        const int groups = m_man.GetUndo()->GroupCount();
        CTreeNode* item = Item(c.item);
        CTreeNode* result = Op(kOpDragDrop, [&] {
            return m_man.MoveOrCopyItems(c.placement, c.level, Item(c.target), item, c.copy);
        });
        const std::string what = c.item + " to " + c.target + " level " + std::to_string(c.level);
        // A refused drop returns nullptr, changes nothing, and leaves the group count as it was,
        // even though Op opened and closed a group.
        if (c.shape.empty()) {
            EXPECT_EQ(result, nullptr) << what;
            EXPECT_EQ(TreeState(m_man), before) << what;
            EXPECT_EQ(m_man.GetUndo()->GroupCount(), groups) << what;
            continue;
        }
        ASSERT_NE(result, nullptr) << what;
        EXPECT_EQ(Shape(), c.shape) << what;
        ExpectSound();
        if (c.copy) {
            // A copy is a new item with id 0.
            EXPECT_EQ(result->GetItem().m_id, 0u) << what;
        } else {
            // The node itself moved, with its id: the handheld sees a move.
            EXPECT_EQ(result, item) << what;
            for (int kind : LastGroupKinds())
                EXPECT_EQ(kind, kUndoMove) << what;
        }
        const auto after = TreeState(m_man);
        // One undo restores the tree from before the operation, and one redo the tree from after
        // it.
        ASSERT_TRUE(Undo()) << what;
        EXPECT_EQ(TreeState(m_man), before) << what;
        ASSERT_TRUE(Redo()) << what;
        EXPECT_EQ(TreeState(m_man), after) << what;
    }
}

TEST_F(OutlineDropTest, AnItemOfAnotherOutlineIsCopiedToTheEndNeverMoved) {
    OpenSample();
    // A second, newly created outline receives items from the sample.
    COutlineMan cabinet;
    cabinet.Create(true);
    CTreeNode* copy = cabinet.MoveOrCopyItems(kEnd, 0, nullptr, Item("a"), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(kv_test::TreeState(cabinet).size(), 5u);
    EXPECT_EQ(copy->GetItem().m_level, 0);
    EXPECT_EQ(copy->GetItem().m_id, 0u);
    // A move across outlines is refused, and the sample stays as it was.
    EXPECT_EQ(cabinet.MoveOrCopyItems(kEnd, 0, nullptr, Item("e"), false), nullptr);
    EXPECT_EQ(Shape(), "0x 0a 1b 2c 1d 0e 0f");
}

TEST_F(OutlineDropTest, AMoveThatWouldTakeASubtreePastLevelNineIsRefused) {
    // deep at 0, then L0 to L8 one level deeper each, then s with its child s1, so L8 at level 8
    // sits directly above s.
    std::vector<FixtureRow> rows = {{0, "deep", 1}};
    for (int level = 0; level <= 8; ++level)
        rows.emplace_back(level, "L" + std::to_string(level));
    rows.emplace_back(0, "s");
    rows.emplace_back(1, "s1");
    OpenTree(rows);
    const auto before = TreeState(m_man);
    // s with its child would need levels 9 and 10 below L8.
    EXPECT_EQ(m_man.MoveOrCopyItems(kEnd, 9, nullptr, Item("s"), false), nullptr);
    EXPECT_EQ(TreeState(m_man), before);
    // A copy closes up at level 9 instead.
    EXPECT_NE(m_man.MoveOrCopyItems(kRel, 9, Item("s"), Item("s"), true), nullptr);
}

TEST_F(OutlineDropTest, CheckDropRefusesTheDraggedSubtreeAndAdjustsLevels) {
    struct Case {
        int placement;
        int level;
        std::string target;
        std::string dragged;
        bool allowed;
        int adjusted;
    };
    // CheckDrop may change the level in place. Relative to e at level 5, the item above is d at
    // level 1, so the level drops to 2; at the end, after f at level 0, 4 becomes 1.
    const Case cases[] = {
        {kTop, 3, "", "a", true, 0},
        {kTop, 0, "", "x", false, 0},    // already first
        {kRel, 5, "e", "", true, 2},     // deeper than the item above: one more
        {kRel, 0, "e", "", true, 0},
        {kRel, 0, "b", "", true, 1},     // under the same top-level item as a
        {kRel, 2, "c", "", true, 2},
        {kRel, 0, "c", "", true, 1},
        {kRel, 0, "x", "", true, 0},     // nothing above
        {kRel, 0, "x", "x", false, 0},
        {kRel, 2, "c", "a", false, 2},   // its own subtree
        {kRel, 1, "e", "a", false, 1},   // d is below a
        {kRel, 2, "d", "d", true, 2},    // itself, deeper: indent
        {kRel, 5, "d", "d", true, 3},    // at most one below the item above it (c)
        {kRel, 1, "d", "d", false, 1},   // itself at its own level
        {kRel, 0, "d", "d", true, 0},    // itself, shallower: outdent once
        {kRel, 1, "b", "b", false, 1},   // first child: no indent
        {kEnd, 4, "", "", true, 1},
        {kEnd, 0, "", "f", false, 0},
    };
    OpenSample();
    for (const Case& c : cases) {
        // The level is passed by reference, so each case starts from its own wanted level in a
        // copy.
        int level = c.level;
        const bool allowed = m_man.CheckDrop(c.placement, level, Item(c.target), Item(c.dragged),
                                             nullptr);
        const std::string what = c.dragged + " to " + c.target + " level " + std::to_string(c.level);
        EXPECT_EQ(allowed, c.allowed) << what;
        // The adjusted level is compared only when the drop is allowed.
        if (allowed) {
            EXPECT_EQ(level, c.adjusted) << what;
        }
    }
    // A dragged range: its items and whatever lies below them are no place.
    const COutlineMan::NodeList range = Range("b", "d");
    int level = 2;
    EXPECT_FALSE(m_man.CheckDrop(kRel, level, Item("e"), nullptr, &range)); // below d
    level = 1;
    EXPECT_TRUE(m_man.CheckDrop(kRel, level, Item("c"), nullptr, &range)); // as b: where it is
    level = 0;
    EXPECT_TRUE(m_man.CheckDrop(kRel, level, Item("f"), nullptr, &range));
    level = 0;
    EXPECT_FALSE(m_man.CheckDrop(kRel, level, Item("x"), nullptr, &range)); // nothing above
    const COutlineMan::NodeList tail = Range("e", "f");
    // The range e and f already sits at the end, so placing it there is refused.
    EXPECT_FALSE(m_man.CheckDrop(kEnd, level, nullptr, nullptr, &tail));
}

TEST_F(OutlineDropTest, ARangeMovedInsideTheOutlineMovesItsNodesWithTheirIdsInOneGroup) {
    OpenSample();
    const auto before = TreeState(m_man);
    const COutlineMan::NodeList range = Range("b", "d");
    std::vector<uint32_t> ids;
    for (CTreeNode* n : range)
        ids.push_back(n->GetItem().m_id);
    // The range b, c, d moves to the end at level 0: b keeps c as its child, and d comes up to
    // level 0.
    CTreeNode* first = Op(kOpDragDrop, [&] { return m_man.MoveRange(kEnd, 0, nullptr, range); });
    // The first moved node comes back as the same node, not a copy.
    ASSERT_EQ(first, range.front());
    EXPECT_EQ(Shape(), "0x 0a 0e 0f 0b 1c 0d");
    for (size_t i = 0; i < range.size(); ++i) {
        EXPECT_TRUE(m_man.GetTree().IsInTree(range[i]));
        EXPECT_EQ(range[i]->GetItem().m_id, ids[i]);
    }
    // No deletion reaches the handheld, no item is new to it.
    EXPECT_EQ(m_man.GetDatabase()->GetDeletedItems().Ids().size(), 0u);
    EXPECT_EQ(LastGroupKinds(), (std::multiset<int>{kUndoMove, kUndoMove}));
    // Only this group is on the undo stack.
    EXPECT_EQ(m_man.GetUndo()->GroupCount(), 1);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
}

TEST_F(OutlineDropTest, DeletingARangeKeepsTheItemsBelowIt) {
    OpenSample();
    const auto before = TreeState(m_man);
    // a and b; c (below the expanded b) and d (below a) stay.
    const COutlineMan::NodeList range = Range("a", "b");
    Op(kOpDragDrop, [&] {
        m_man.DeleteRange(range);
        return true;
    });
    // c and d move up to level 1 under x, the item now above them.
    EXPECT_EQ(Shape(), "0x 1c 1d 0e 0f");
    ExpectSound();
    // Ids 2 and 3, a and b, are marked deleted; 4, c, is kept.
    EXPECT_TRUE(m_man.GetDatabase()->IsDeleted(2));
    EXPECT_TRUE(m_man.GetDatabase()->IsDeleted(3));
    EXPECT_FALSE(m_man.GetDatabase()->IsDeleted(4));
    const auto after = TreeState(m_man);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(TreeState(m_man), before);
    EXPECT_FALSE(m_man.GetDatabase()->IsDeleted(2));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(TreeState(m_man), after);
}

TEST_F(OutlineDropTest, AKeptItemHiddenForBeingCheckedLeavesItsNewParentOpen) {
    // x, a (a1), b (c checked); checked items hidden.
    OpenTree({{0, "x", 1}, {0, "a", 2}, {1, "a1", 3}, {0, "b", 4}, {1, "c", 5, true}});
    // Every item is expanded first, so only the check mark can hide c.
    for (CTreeNode* n = Node(0); n != nullptr; n = m_man.GetWalker().NextPreorder(n))
        n->GetItem().m_expanded = 1;
    m_man.SetShowChecked(0);
    ASSERT_TRUE(m_man.GetWalker().IsVisible(Item("a1")));
    ASSERT_FALSE(m_man.GetWalker().IsVisible(Item("c")));
    const COutlineMan::NodeList range = Range("b", "b");
    Op(kOpDragDrop, [&] {
        m_man.DeleteRange(range);
        return true;
    });
    // c goes under a after a1 and stays hidden by its check mark alone: a
    // stays open, so a1 is still shown.
    EXPECT_EQ(Shape(), "0x 0a 1a1 1c");
    EXPECT_TRUE(m_man.GetWalker().IsVisible(Item("a1")));
    EXPECT_FALSE(m_man.GetWalker().IsVisible(Item("c")));
    ExpectSound();
}

// A drop source that answers as the test says, and can drop in the view.
class FakeDropSrc : public COutlineDropSrc {
public:
    // Records the size of the block and the text offered, runs duringDrag as if something happened
    // while the drag is held, then returns the scripted effect.
    Effect DoDragDrop(kv_gen::CMemBlock block, const std::string& text) override {
        offered = block.Size();
        offeredText = text;
        if (duringDrag)
            duringDrag();
        return answer;
    }
    Effect answer = kDropNone;
    std::function<void()> duringDrag;
    size_t offered = 0;
    std::string offeredText;
};

TEST_F(OutlineDropTest, ADragMovedElsewhereDeletesTheItemsInOneGroup) {
    // The effect the target answers, whether the drop is marked as landing in this view, whether a
    // range is dragged, and the shape that results.
    struct Case {
        COutlineDropSrc::Effect effect;
        bool droppedHere;
        bool range;
        std::string shape;
    };
    // A move to elsewhere deletes what was dragged: a alone takes its whole subtree, while the
    // range a to b leaves c and d. A move dropped in this view, a copy, or no drop deletes
    // nothing.
    const Case cases[] = {
        {COutlineDropSrc::kDropMove, false, false, "0x 0e 0f"},
        {COutlineDropSrc::kDropMove, false, true, "0x 1c 1d 0e 0f"},
        {COutlineDropSrc::kDropMove, true, false, "0x 0a 1b 2c 1d 0e 0f"},
        {COutlineDropSrc::kDropCopy, false, false, "0x 0a 1b 2c 1d 0e 0f"},
        {COutlineDropSrc::kDropNone, false, true, "0x 0a 1b 2c 1d 0e 0f"},
    };
    for (const Case& c : cases) {
        OpenSample();
        const auto before = TreeState(m_man);
        FakeDropSrc source;
        source.answer = c.effect;
        COutlineDrag drag(m_man, source);
        if (c.droppedHere)
            source.duringDrag = [&] { drag.MarkDroppedHere(); };
        const COutlineMan::NodeList range = Range("a", "b");
        EXPECT_EQ(drag.Run(Item("a"), c.range ? &range : nullptr), c.effect);
        EXPECT_GT(source.offered, 0u);
        // A single item offers its own text with its subtree's, a range only its own items, each
        // line ended by CR LF.
        EXPECT_EQ(source.offeredText, c.range ? "a\r\nb\r\n" : "a\r\nb\r\nc\r\nd\r\n");
        EXPECT_EQ(Shape(), c.shape);
        // Only when the tree changed is the last group the drag's, and it undoes as one step.
        if (Shape() != "0x 0a 1b 2c 1d 0e 0f") {
            EXPECT_EQ(m_man.GetUndo()->GetUndoGroup()->GetType(), kOpDragDrop);
            ASSERT_TRUE(Undo());
            EXPECT_EQ(TreeState(m_man), before);
        }
    }
    // A move of 6 along either axis starts a drag; 5 on both axes does not.
    EXPECT_TRUE(COutlineDrag::StartsDrag(6, 0));
    EXPECT_TRUE(COutlineDrag::StartsDrag(0, -6));
    EXPECT_FALSE(COutlineDrag::StartsDrag(5, -5));
}

TEST_F(OutlineDropTest, ABlockFromElsewhereDropsAtThePlaceWithIdsAsAsked) {
    OpenSample();
    COutlineMan::NodeList list;
    m_man.CollectSubtree(Item("b"), list);
    // Writes b with its child c as a block, then opens another outline to receive it.
    const kv_gen::CMemBlock block = m_man.WriteBlock(list);
    OpenTree({{0, "p", 20}, {1, "q", 21}, {0, "r", 22}});
    // With false, b keeps its id 3; the second drop, with true, clears the id to 0.
    CTreeNode* first = m_man.DropBlock(kRel, 1, Item("r"), block.Data(), block.Size(), false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Shape(), "0p 1q 1b 2c 0r");
    EXPECT_EQ(first->GetItem().m_id, 3u);
    first = m_man.DropBlock(kTop, 0, nullptr, block.Data(), block.Size(), true);
    EXPECT_EQ(Shape(), "0b 1c 0p 1q 1b 2c 0r");
    EXPECT_EQ(first->GetItem().m_id, 0u);
}

// Random outlines, ranges and places: a range move keeps every node, leaves a
// sound tree, and one undo and one redo give back the states exactly; the
// same for deleting a range and for moving or copying one item.
TEST_F(OutlineDropTest, RandomMovesOfRangesAndItemsUndoAndRedoExactly) {
    // A fixed seed, so every round repeats exactly when a failure is run again.
    std::mt19937 rng(20261213);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int moved = 0;
    for (int round = 0; round < 120; ++round) {
        std::vector<FixtureRow> rows;
        int level = 0;
        // Between 3 and 16 items.
        const int count = 3 + pick(14);
        for (int i = 0; i < count; ++i) {
            rows.emplace_back(level, "t" + std::to_string(i), static_cast<uint32_t>(i + 1));
            // Each next level moves by -1, 0 or +1 within 0 to 9, and one time in five it drops to
            // 0; the first row is at 0.
            level = std::min(9, std::max(0, level + pick(3) - 1));
            if (pick(5) == 0)
                level = 0;
        }
        OpenTree(rows);
        // About one item in four is collapsed, so some ranges take hidden subtrees along.
        for (int i = 0; i < count; ++i)
            if (pick(4) == 0)
                m_man.SetExpanded(Node(i), 0);
        // Ordered so CollectRange gets the first item before the last.
        int a = pick(count);
        int b = pick(count);
        if (a > b)
            std::swap(a, b);
        COutlineMan::NodeList range;
        ASSERT_TRUE(m_man.CollectRange(Node(a), Node(b), range));
        const int placement = pick(3);
        // A wanted level from 0 to 9, left to CheckDrop to adjust.
        int wanted = pick(10);
        CTreeNode* target = Node(pick(count));
        const auto before = TreeState(m_man);
        // The nodes before the operation, to show that a range move neither adds nor drops one.
        std::set<CTreeNode*> nodes;
        for (int i = 0; i < count; ++i)
            nodes.insert(Node(i));
        // kind 0 moves the range, 1 deletes it, and 2 moves or copies its first item.
        const int kind = pick(3);
        bool changed = false;
        if (kind == 0) {
            // Refused drops are skipped; deleting needs no check.
            if (!m_man.CheckDrop(placement, wanted, target, nullptr, &range))
                continue;
            changed = Op(kOpDragDrop, [&] {
                          return m_man.MoveRange(placement, wanted, target, range);
                      }) != nullptr;
        } else if (kind == 1) {
            Op(kOpDragDrop, [&] {
                m_man.DeleteRange(range);
                return true;
            });
            changed = true;
        } else {
            CTreeNode* item = range.front();
            if (!m_man.CheckDrop(placement, wanted, target, item, nullptr))
                continue;
            changed = Op(kOpDragDrop, [&] {
                          return m_man.MoveOrCopyItems(placement, wanted, target, item,
                                                       pick(2) == 0);
                      }) != nullptr;
        }
        ExpectSound();
        // Only a range move must keep exactly the same nodes; deleting and copying change them.
        if (kind == 0) {
            std::set<CTreeNode*> now;
            for (int i = 0; i < count; ++i)
                now.insert(Node(i));
            EXPECT_EQ(now, nodes) << "round " << round;
        }
        // A round that changed nothing has no group worth undoing.
        if (!changed)
            continue;
        ++moved;
        const auto after = TreeState(m_man);
        ASSERT_TRUE(Undo()) << "round " << round;
        ASSERT_EQ(TreeState(m_man), before) << "round " << round << " kind " << kind;
        ASSERT_TRUE(Redo()) << "round " << round;
        ASSERT_EQ(TreeState(m_man), after) << "round " << round << " kind " << kind;
        ExpectSound();
    }
    // More than 40 of the 120 rounds must have changed the tree, so the checks are not mostly
    // skipped.
    EXPECT_GT(moved, 40);
}

} // namespace
