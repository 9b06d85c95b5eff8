#include "OutlineWalker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A small outline; "-" marks a checked item, "+" a collapsed one.
//   a
//     a1 -
//       a11
//     a2
//   b +
//     b1
//   c -
//     c1
//   d
class WalkerTest : public ::testing::Test {
protected:
    WalkerTest() {
        a = Add(nullptr, "a");
        a1 = Add(a, "a1", true);
        a11 = Add(a1, "a11");
        a2 = Add(a, "a2");
        b = Add(nullptr, "b", false, false);
        b1 = Add(b, "b1");
        c = Add(nullptr, "c", true);
        c1 = Add(c, "c1");
        d = Add(nullptr, "d");
    }
    CTreeNode* Add(CTreeNode* parent, const char* name, bool checked = false,
                   bool expanded = true) {
        CTreeNode* n = tree.NewLastChild(parent);
        n->GetItem().m_checked = checked;
        n->GetItem().m_expanded = expanded;
        names[n] = name;
        return n;
    }
    template <class Step> std::string Walk(CTreeNode* first, Step step) {
        std::string out;
        for (CTreeNode* n = first; n != nullptr; n = step(n))
            out += names[n] + " ";
        return out;
    }
    std::string Name(CTreeNode* n) { return n != nullptr ? names[n] : "null"; }

    COutlineTree tree;
    COutlineWalker walker{tree};
    std::map<CTreeNode*, std::string> names;
    CTreeNode *a, *a1, *a11, *a2, *b, *b1, *c, *c1, *d;
};

TEST_F(WalkerTest, DisplayAndPrintOrderWithCheckedShownAndHidden) {
    auto next = [&](CTreeNode* n) { return walker.NextVisible(n); };
    auto prev = [&](CTreeNode* n) { return walker.PrevVisible(n); };
    auto print = [&](CTreeNode* n) { return walker.NextInPrintOrder(n); };
    EXPECT_EQ(Walk(walker.FirstVisible(), next), "a a1 a11 a2 b c c1 d ");
    EXPECT_EQ(Walk(walker.LastVisible(), prev), "d c1 c b a2 a11 a1 a ");
    EXPECT_EQ(Walk(walker.FirstVisible(), print), "a a1 a11 a2 b b1 c c1 d ");
    walker.SetShowChecked(false);
    EXPECT_EQ(Walk(walker.FirstVisible(), next), "a a2 b d ");
    EXPECT_EQ(Walk(walker.LastVisible(), prev), "d b a2 a ");
    // A collapsed item's children are printed; hidden items are not.
    EXPECT_EQ(Walk(walker.FirstVisible(), print), "a a2 b b1 d ");
    EXPECT_FALSE(walker.IsVisible(a11)); // below a checked item
    EXPECT_FALSE(walker.IsVisible(b1));  // below a collapsed item
    EXPECT_TRUE(walker.IsVisible(a2));
    EXPECT_EQ(walker.FirstVisibleChild(a), a2);
    EXPECT_EQ(walker.LastVisibleChild(nullptr), d);
}

TEST_F(WalkerTest, VisibleChildrenAndExpansion) {
    walker.SetShowChecked(false);
    a11->GetItem().m_checked = true;
    EXPECT_FALSE(walker.HasVisibleChildren(a1));
    a11->GetItem().m_checked = false;
    EXPECT_TRUE(walker.HasVisibleChildren(a1));
    EXPECT_FALSE(walker.HasVisibleChildren(c1));
    c1->GetItem().m_checked = true;
    EXPECT_FALSE(walker.HasVisibleChildren(c)); // all children checked
    walker.SetShowChecked(true);
    EXPECT_TRUE(walker.HasVisibleChildren(c));
    EXPECT_TRUE(walker.CanExpand(b));
    EXPECT_FALSE(walker.CanCollapse(b));
    EXPECT_TRUE(walker.CanCollapse(a));
    EXPECT_FALSE(walker.CanExpand(d));
}

TEST_F(WalkerTest, NearestVisibleItemsOfAnInvisibleItem) {
    walker.SetShowChecked(false);
    // Below a collapsed item: the item itself before, its next sibling after.
    EXPECT_EQ(Name(walker.NearestVisibleBefore(b1)), "b");
    EXPECT_EQ(Name(walker.NearestVisibleAfter(b1)), "d");
    // A hidden item inside an expanded one: the neighbours around it, not the
    // parent's last child, which comes after it.
    EXPECT_EQ(Name(walker.NearestVisibleBefore(a11)), "a");
    EXPECT_EQ(Name(walker.NearestVisibleAfter(a11)), "a2");
    EXPECT_EQ(Name(walker.NearestVisibleBefore(a1)), "a");
    EXPECT_EQ(Name(walker.NearestVisibleAfter(a1)), "a2");
    EXPECT_EQ(Name(walker.NearestVisibleBefore(c1)), "b");
    EXPECT_EQ(Name(walker.NearestVisibleAfter(c)), "d");
    EXPECT_EQ(Name(walker.NearestVisibleBefore(a)), "null");
    EXPECT_EQ(Name(walker.NearestVisibleAfter(d)), "null");
    EXPECT_EQ(Name(walker.NearestVisibleBefore(d)), "b");
}

TEST_F(WalkerTest, BeforeAndAfter) {
    EXPECT_TRUE(walker.IsBefore(a11, a2));
    EXPECT_FALSE(walker.IsBefore(a2, a11));
    EXPECT_TRUE(walker.IsAfter(a2, a11));
    EXPECT_TRUE(walker.IsBefore(a2, d));
    EXPECT_TRUE(walker.IsAfter(c1, a11));
    EXPECT_FALSE(walker.IsBefore(a, a));
    EXPECT_FALSE(walker.IsAfter(a, a));
    walker.SetShowChecked(false);
    // c is hidden, so of c1 and b only b's top-level item is met.
    EXPECT_FALSE(walker.IsBefore(c1, b));
    EXPECT_TRUE(walker.IsAfter(c1, b));
}

} // namespace
